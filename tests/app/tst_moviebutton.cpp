// The animated button over the two-frame ":/res/images/btn_download.gif": the icon size
// taken once per program run, the same file keeping (or restarting) its animation, another
// file replacing it, and a button without an animation ignoring start and stop.
#include "NelvoTest.h"

#include "MovieButton.h"
#include "ShellResources.h"

#include <QMovie>
#include <QPointer>
#include <QTemporaryDir>

namespace {

const char* const kGif = ":/res/images/btn_download.gif";

QSize iconPixmapSize(const QPushButton& button)
{
    const QList<QSize> sizes = button.icon().availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
}

} // namespace

class TestMovieButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // First: the icon size is taken from the first frame any button shows.
    void iconSizeIsTakenOnce();
    void sameFileKeepsRunningAnimation();
    void sameFileRestartsStoppedAnimation();
    void otherFileReplacesAnimation();
    void startAndStopWithoutAnimation();
};

void TestMovieButton::initTestCase()
{
    initShellResources();
    QMovie probe(kGif);
    QVERIFY(probe.isValid());
    QCOMPARE(probe.frameCount(), 2);
}

void TestMovieButton::iconSizeIsTakenOnce()
{
    MovieButton first;
    first.resize(20, 20);
    first.setMovie(QString(kGif));
    QTRY_VERIFY(!first.icon().isNull());
    QCOMPARE(iconPixmapSize(first), QSize(20, 20));
    // The frame fills the canvas: the arrow's blue shows where the frame has it.
    const QImage icon = first.icon().pixmap(20, 20).toImage();
    QCOMPARE(QColor(icon.pixel(10, 5)), QColor(0x00, 0xae, 0xe0));

    // Grown afterwards, it keeps drawing at its first size, and so does another button.
    first.resize(40, 40);
    MovieButton second;
    second.resize(50, 30);
    second.setMovie(QString(kGif));
    const int frame = first.movie()->currentFrameNumber();
    QTRY_VERIFY(first.movie()->currentFrameNumber() != frame);
    QCOMPARE(iconPixmapSize(first), QSize(20, 20));
    QTRY_VERIFY(!second.icon().isNull());
    QCOMPARE(iconPixmapSize(second), QSize(20, 20));
}

void TestMovieButton::sameFileKeepsRunningAnimation()
{
    MovieButton button;
    button.setMovie(QString(kGif));
    QPointer<QMovie> movie = button.movie();
    QVERIFY(movie);
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(movie->parent(), &button);
    QTRY_COMPARE(movie->currentFrameNumber(), 1);
    button.setMovie(QString(kGif));
    QCOMPARE(button.movie(), movie.data());
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(movie->currentFrameNumber(), 1); // not reloaded from the first frame
}

void TestMovieButton::sameFileRestartsStoppedAnimation()
{
    MovieButton button;
    button.setMovie(QString(kGif));
    QPointer<QMovie> movie = button.movie();
    button.setMovie(false);
    QCOMPARE(movie->state(), QMovie::NotRunning);
    button.setMovie(false); // stopping a stopped animation changes nothing
    QCOMPARE(movie->state(), QMovie::NotRunning);
    button.setMovie(QString(kGif));
    QCOMPARE(button.movie(), movie.data());
    QCOMPARE(movie->state(), QMovie::Running);
    button.setMovie(false);
    button.setMovie(true);
    QCOMPARE(movie->state(), QMovie::Running);
}

void TestMovieButton::otherFileReplacesAnimation()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString other = dir.filePath("other.gif");
    QVERIFY(QFile::copy(kGif, other));
    MovieButton button;
    button.setMovie(QString(kGif));
    QPointer<QMovie> first = button.movie();
    QTRY_COMPARE(first->currentFrameNumber(), 1);
    button.setMovie(other);
    QVERIFY(first.isNull()); // the old animation is gone
    QVERIFY(button.movie());
    QCOMPARE(button.movie()->fileName(), other);
    QCOMPARE(button.movie()->state(), QMovie::Running);
    QCOMPARE(button.movie()->currentFrameNumber(), 0);
}

void TestMovieButton::startAndStopWithoutAnimation()
{
    MovieButton button;
    button.setMovie(false);
    button.setMovie(true);
    QVERIFY(button.movie() == nullptr);
    QVERIFY(button.icon().isNull());
}

NELVO_TEST_MAIN(TestMovieButton)
#include "tst_moviebutton.moc"
