// nelvo-sample-service: the maker's web service, played on 127.0.0.1 with a generated
// sample catalogue, for running Nelvotron's action library by hand. See the README.
//
//   nelvo-sample-service [--port 8808] [--folder <folder for the generated files>]
//
// It checks every signed request with the signing constant Nelvotron itself uses (the
// [Server] signingConstant of the same config.ini, else the deployment default), so both
// must run from the same build (or installation) and user.
#include "CConfigs.h"
#include "LoopbackWebService.h"
#include "RequestEnvelope.h"
#include "SampleCatalogue.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <mutex>

namespace {

void print(const QString& line)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures need fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The settings are Nelvotron's own: the same config.ini, hence the same signing constant.
    QCoreApplication::setOrganizationName(QStringLiteral("Nelvotron"));
    QCoreApplication::setApplicationName(QStringLiteral("Nelvotron"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Nelvotron's web service on 127.0.0.1 with a sample catalogue."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8808)."),
                                        QStringLiteral("port"), QStringLiteral("8808"));
    const QCommandLineOption folderOption(
        QStringLiteral("folder"), QStringLiteral("Folder for the generated pictures and packages and the uploads."),
        QStringLiteral("folder"), QDir::temp().filePath(QStringLiteral("nelvotron-sample-service")));
    parser.addOption(portOption);
    parser.addOption(folderOption);
    parser.process(app);

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port < 1 || port > 65535) {
        print(QStringLiteral("nelvo-sample-service: the port must be a number from 1 to 65535"));
        return 2;
    }
    const QByteArray constant = RequestEnvelope::signingConstant();
    if (constant.isEmpty()) {
        print(QStringLiteral("nelvo-sample-service: no request-signing constant; set [Server] signingConstant in %1")
                  .arg(CConfigs::getLocalUserConfigPath(QStringLiteral("config.ini"))));
        return 2;
    }

    LoopbackWebService service(constant);
    service.setRecording(false); // it runs for hours: keep no request history
    service.setObserver([](const LoopbackWebService::Request& request, int status) {
        print(QStringLiteral("%1 %2 -> %3%4")
                  .arg(QString::fromLatin1(request.method), request.path)
                  .arg(status)
                  .arg(request.hasRequestKey && !request.keyValid ? QStringLiteral(" (requestKey refused)")
                                                                   : QString()));
    });
    if (!service.start(port)) {
        print(QStringLiteral("nelvo-sample-service: %1").arg(service.errorString()));
        return 1;
    }
    const QString folder = QDir(parser.value(folderOption)).absolutePath();
    QString error;
    if (!SampleCatalogue::populate(service, folder, error)) {
        print(QStringLiteral("nelvo-sample-service: %1").arg(error));
        return 1;
    }

    const SampleAccount account = SampleCatalogue::account();
    print(QStringLiteral("Nelvotron sample service on %1").arg(service.baseUrl()));
    print(QStringLiteral("  point Nelvotron at it: [Server] address=%1 in %2")
              .arg(service.baseUrl(), CConfigs::getLocalUserConfigPath(QStringLiteral("config.ini"))));
    print(QStringLiteral("  sample login: user name \"%1\", password \"%2\" (user id %3)")
              .arg(account.userName, account.password)
              .arg(account.userId));
    print(QStringLiteral("  generated files and uploads: %1").arg(folder));
    print(QStringLiteral("  favourites, comments and uploads are kept until it stops (Ctrl+C)"));
    return app.exec();
}
