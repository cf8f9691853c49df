// The loopback web service the client tests talk to: a held answer that the test released
// once it saw the request is answered, however late the service itself reaches the hold.
#include "NelvoTest.h"

#include "LoopbackWebService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

class TestLoopbackService : public QObject
{
    Q_OBJECT
private slots:
    void aHeldAnswerReleasedOnceItsRequestWasSeenIsAnswered();
};

void TestLoopbackService::aHeldAnswerReleasedOnceItsRequestWasSeenIsAnswered()
{
    LoopbackWebService service;
    QVERIFY(service.start());
    LoopbackWebService::Reply held;
    held.hold = true;
    held.body = "{}";
    // The service reaches the hold well after the request is seen, as on a busy machine.
    held.delayMs = 500;
    service.scriptReply("/held", held);

    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(service.baseUrl() + "/held")));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(service.waitForRequests("/held", 1, 60000));
    service.releaseHeld();
    // Bounded only against a hang: a held answer is never answered without another release.
    QVERIFY2(finished.count() > 0 || finished.wait(60000), "the released answer stayed held");
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("{}"));
    delete reply;
}

int main(int argc, char* argv[])
{
    NelvoTest::prepareEnvironment();
    QCoreApplication app(argc, argv);
    TestLoopbackService test;
    return NelvoTest::exec(&test, argc, argv);
}

#include "tst_loopbackservice.moc"
