// The action library end to end, tried as a new user would: the real main window against
// the loopback web service with its generated sample catalogue. The user closes the
// promotion that pops up, opens the library tab, browses the home page and the lists, logs
// in, opens an action, comments on it, makes it a favourite (it shows under "My
// Favorites"), downloads it (finished in the download window), shares an action of their
// own in two steps (it shows under "My Uploads") and downloads that one too. Every window
// and page on the way is saved as a screenshot under <build>/artifacts/.
#include "NelvoTest.h"

#include "AppTestSupport.h"
#include "ActUpdateMangr.h"
#include "ActionDetailWidget.h"
#include "ActionLibWidget.h"
#include "ActionListItemPreview.h"
#include "ActionListsPage.h"
#include "ActionRowRoles.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "CPromotePopUpWidget.h"
#include "DownLoadItemDelegate.h"
#include "DownloadWidget.h"
#include "FavoritesPage.h"
#include "GlobalConfig.h"
#include "HomePageItemPreview.h"
#include "LibraryTestSupport.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "MyUploadListItemPreview.h"
#include "MyUploadPage.h"
#include "RobotController.h"
#include "SampleCatalogue.h"
#include "VEXVideoPlayer.h"
#include "WidgetUpload.h"
#include "WidgetUploadAddAction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

// Bounds only a hang reaches: a busy machine stretches a round trip to seconds.
const int kWait = 60000;

// The actions a list shows, in row order.
QList<ActItemData> shownActions(IActionListItemPreview* list)
{
    QList<ActItemData> actions;
    QTableWidget* table = list ? list->GetTableWidget() : nullptr;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            if (item && item->data(ActionRow::ActionRole).canConvert<ActItemData>()) {
                actions << item->data(ActionRow::ActionRole).value<ActItemData>();
                break;
            }
        }
    }
    return actions;
}

QStringList namesOf(const QList<ActItemData>& actions)
{
    QStringList names;
    for (const ActItemData& action : actions)
        names << action.actionName;
    return names;
}

// An action file the robot plays for seconds: 32 bytes of frames, then the running time in
// milliseconds as a little-endian int32.
QByteArray htsBytes(int seconds)
{
    QByteArray bytes(32, '\x11');
    const qint32 ms = seconds * 1000;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((ms >> (8 * i)) & 0xff));
    return bytes;
}

QByteArray pngBytes(const QColor& colour)
{
    return NelvoTest::pngOf(colour, QSize(320, 240));
}

} // namespace

class TestLibraryEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // In this order, on one window: the road of one user.
    void theLibraryTabShowsHomeAndLists();
    void anActionIsOpenedCommentedAndFavoured();
    void theActionIsDownloaded();
    void anActionIsSharedInTwoSteps();
    void theSharedActionIsDownloaded();

private:
    template <typename T>
    T* find(const char* name = nullptr) const
    {
        return name ? m_window->findChild<T*>(QLatin1String(name)) : m_window->findChild<T*>();
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    // The widget as the user sees it, with a window of its own shown over it (a pop-up).
    void shot(QWidget* widget, const QString& name, QWidget* over = nullptr)
    {
        QCoreApplication::processEvents();
        QImage image = widget->grab().toImage();
        if (over) {
            QPainter painter(&image);
            painter.drawPixmap(over->mapToGlobal(QPoint()) - widget->mapToGlobal(QPoint()), over->grab());
        }
        QVERIFY2(NelvoTest::saveArtifact(image, "libraryendtoend_" + name + ".png"), qPrintable(name));
    }
    // The pictures fetched from the service so far (by path) that are not yet stored, byte
    // for byte, in the program's picture folders, where the pages draw them from.
    QStringList picturesNotStored() const;
    // Waits until every picture fetched so far is stored (false when one never is), then lets
    // the window take in what its worker posted.
    bool settle()
    {
        if (!QTest::qWaitFor([this] { return picturesNotStored().isEmpty(); }, kWait)) {
            qWarning("not stored: %s", qPrintable(picturesNotStored().join(", ")));
            return false;
        }
        QCoreApplication::processEvents();
        return true;
    }
    // Presses the thumbnail of a list's row, as the user opens an action.
    void pressThumbnail(IActionListItemPreview* list, int row);

    QTemporaryDir m_folder;
    std::unique_ptr<LoopbackWebService> m_service;
    MainWindowWidget* m_window = nullptr;
    ActItemData m_opened;
};

void TestLibraryEndToEnd::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_service = std::make_unique<LoopbackWebService>();
    QString error;
    QVERIFY2(LibraryTest::startSampleService(*m_service, m_folder.filePath("service"), &error), qPrintable(error));
    QVERIFY(CreateRobotController(nullptr));
    CMessageBox::clearShown();
}

void TestLibraryEndToEnd::cleanupTestCase()
{
    CModalRunner::setFileAnswer(nullptr);
    delete m_window;
    m_window = nullptr;
    AppTest::deleteHub();
}

QStringList TestLibraryEndToEnd::picturesNotStored() const
{
    QMap<QString, QByteArray> fetched;
    for (const LoopbackWebService::Request& request : m_service->requests()) {
        if (request.method != "GET" || fetched.contains(request.path))
            continue;
        QByteArray bytes = m_service->servedFile(request.path);
        if (bytes.isEmpty())
            m_service->withCatalogue(
                [&](LoopbackCatalogue& catalogue) { bytes = catalogue.uploadedFiles.value(request.path); });
        if (bytes.startsWith("\x89PNG"))
            fetched.insert(request.path, bytes);
    }
    QSet<QByteArray> stored;
    for (const QString& folder : {CConfigs::getLocalPreviewImgDir(), CConfigs::getLocalDetailedImageDir()}) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            stored.insert(NelvoTest::readFile(file.filePath()));
    }
    QStringList missing;
    for (auto picture = fetched.constBegin(); picture != fetched.constEnd(); ++picture) {
        if (!stored.contains(picture.value()))
            missing << picture.key();
    }
    return missing;
}

void TestLibraryEndToEnd::pressThumbnail(IActionListItemPreview* list, int row)
{
    QTableWidget* table = list->GetTableWidget();
    QStyleOptionViewItem option;
    const QModelIndex index = table->model()->index(row, 1);
    option.rect = table->visualRect(index);
    option.widget = table;
    const QRect icon = list->getItemDelegate()->getRectActionIcon(option, index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
}

void TestLibraryEndToEnd::theLibraryTabShowsHomeAndLists()
{
    m_window = MainWindowWidget::instance();
    m_window->show();
    // A desktop's worth of room, as the maximised window has on a real screen.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->setGeometry(0, 0, 1440, 860);

    // The promotion pops up over the window; the user closes it.
    CPromotePopUpWidget* popUp = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((popUp = find<CPromotePopUpWidget>()) && popUp->isVisible(), kWait);
    QVERIFY(!popUp->shownPicture().isNull());
    shot(m_window, "01_promotion_popup", popUp);
    QTest::mouseClick(popUp->findChild<QPushButton*>(QStringLiteral("pbClose")), Qt::LeftButton);
    QVERIFY(!popUp->isVisible());

    // The library tab: the home page with the service's banners and its three rows.
    QTest::mouseClick(find<QAbstractButton>("tbActions"), Qt::LeftButton);
    auto* home = find<ActionLibWidget>();
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{"ActionLibWidget"});
    QTRY_VERIFY_WITH_TIMEOUT(home->banners().size() == 3, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(home->latestRow() && home->hottestRow() && home->commentsRow(), kWait);
    // Each row shows the official actions of the first category.
    for (HomePageItemPreview* row : {home->latestRow(), home->hottestRow(), home->commentsRow()})
        QTRY_COMPARE_WITH_TIMEOUT(shownActions(row->list()).size(), SampleCatalogue::kActionsPerTypeAndSource, kWait);
    QVERIFY(settle());
    shot(m_window, "02_home");

    // The lists: official actions, newest first, in three columns.
    QTest::mouseClick(button("pbActions"), Qt::LeftButton);
    auto* lists = find<ActionListsPage>();
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{"ActionListsPage"});
    const auto shownInLists = [lists] {
        QList<ActItemData> shown;
        for (int column = 0; column < 3; ++column)
            shown << shownActions(lists->getItemPreview(column));
        return shown;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownInLists().size(), 5 * SampleCatalogue::kActionsPerTypeAndSource, kWait);
    QVERIFY(settle());
    shot(m_window, "03_lists");
    for (const ActItemData& action : shownInLists())
        QCOMPARE(action.actionResource, 0); // official
}

void TestLibraryEndToEnd::anActionIsOpenedCommentedAndFavoured()
{
    QVERIFY(m_window);
    // The user logs in with the sample account from the title bar.
    QVERIFY(LibraryTest::logInSampleAccount(m_window));
    auto* lists = find<ActionListsPage>();
    // The lists are loaded again for the user.
    QTRY_VERIFY_WITH_TIMEOUT(!shownActions(lists->getItemPreview(0)).isEmpty(), kWait);
    const ActItemData first = shownActions(lists->getItemPreview(0)).first();

    // A press on the first action's thumbnail opens it.
    pressThumbnail(lists->getItemPreview(0), 0);
    auto* detail = find<ActionDetailWidget>();
    QVERIFY(detail);
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{"ActionDetailWidget"});
    QCOMPARE(detail->shownAction().actionId, first.actionId);
    m_opened = detail->shownAction();
    QCOMPARE(detail->findChild<QLabel*>("labelActionTitle")->text().isEmpty(), false);
    QVERIFY(!detail->isFavoured());

    // A comment.
    const QString text = "Lovely moves, my robot loves it!";
    auto* edit = detail->findChild<QTextEdit*>("textEditComment");
    auto* send = detail->findChild<QPushButton*>("pushButtonComment");
    QVERIFY(edit && send);
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QTRY_VERIFY(send->isEnabled());
    // The user waits for the answer here, however long a busy machine takes to bring it:
    // the page's own time-out (5 s, for a network that lost the answer) stands back.
    auto* submitTimer = detail->findChild<QTimer*>("submitTimer");
    QVERIFY(submitTimer);
    submitTimer->setInterval(kWait);
    QTest::mouseClick(send, Qt::LeftButton);
    const auto commentStored = [&] {
        bool found = false;
        m_service->withCatalogue([&](LoopbackCatalogue& catalogue) {
            for (const QJsonObject& comment : catalogue.comments.value(m_opened.actionId))
                found = found || comment.value("replyDetail").toString() == text;
        });
        return found;
    };
    QTRY_VERIFY_WITH_TIMEOUT(commentStored(), kWait);
    // The box is emptied once the service took it.
    QTRY_VERIFY_WITH_TIMEOUT(edit->toPlainText().isEmpty() || edit->toPlainText() != text, kWait);

    // The favourite.
    QTest::mouseClick(detail->findChild<QPushButton*>("pbFavInDetail"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(detail->isFavoured(), kWait);
    QVERIFY(settle());
    // Its description picture, as stored.
    const auto lastPlayerCall = [detail] {
        const QStringList calls = detail->videoPlayer()->callLog();
        return calls.isEmpty() ? QString() : calls.last();
    };
    const QString describing = "setImage(" + CConfigs::getLocalDetailedImageDir() + "/";
    QTRY_VERIFY_WITH_TIMEOUT(lastPlayerCall().startsWith(describing), kWait);
    shot(m_window, "04_detail_commented_favoured");

    // It shows under "My Favorites".
    QTest::mouseClick(button("pbFavorites"), Qt::LeftButton);
    auto* favourites = find<FavoritesPage>();
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{"FavoritesPage"});
    QTRY_VERIFY_WITH_TIMEOUT(favourites->store().contains(m_opened.actionId), kWait);
    QStringList shown;
    for (int column = 0; column < 3; ++column)
        shown << namesOf(shownActions(favourites->column(column)));
    QVERIFY2(shown.contains(m_opened.actionName), qPrintable(shown.join(", ")));
    QVERIFY(settle());
    shot(m_window, "05_favourites");
}

void TestLibraryEndToEnd::theActionIsDownloaded()
{
    QVERIFY(m_window && m_opened.actionId > 0);
    // Back to the action, from the lists.
    QTest::mouseClick(button("pbActions"), Qt::LeftButton);
    auto* lists = find<ActionListsPage>();
    QTRY_VERIFY_WITH_TIMEOUT(!shownActions(lists->getItemPreview(0)).isEmpty(), kWait);
    pressThumbnail(lists->getItemPreview(0), 0);
    auto* detail = find<ActionDetailWidget>();
    QCOMPARE(detail->shownAction().actionId, m_opened.actionId);

    // A new user: no package or record of an earlier run in the action folder.
    QVERIFY(!g_sActPath.isEmpty());
    QVERIFY(QDir(g_sActPath).removeRecursively() && QDir().mkpath(g_sActPath));
    QSignalSpy finished(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish);
    QTest::mouseClick(detail->findChild<QPushButton*>("pbDownloadInDetail"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kWait);
    QCOMPARE(finished.first().first().toInt(), m_opened.actionId);

    // The download window lists it as downloaded.
    QTest::mouseClick(button("pbDownLoads"), Qt::LeftButton);
    auto* downloads = find<DownloadWidget>();
    QVERIFY(downloads->isVisible());
    auto* table = downloads->findChild<QTableWidget*>("tableWidgetDownload");
    QVERIFY(table);
    QString status;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* id = table->item(row, 0);
        if (id && id->data(Qt::UserRole + 2).toInt() == m_opened.actionId && table->item(row, 4))
            status = table->item(row, 4)->text();
    }
    QCOMPARE(status, QString("Downloaded"));
    shot(downloads, "06_download_window");
    downloads->hide();
}

void TestLibraryEndToEnd::anActionIsSharedInTwoSteps()
{
    QVERIFY(m_window);
    const QString action = m_folder.filePath("files/first.dance.hts");
    const QString music = m_folder.filePath("files/first.dance.mp3");
    const QString cover = m_folder.filePath("files/cover.png");
    const QString description = m_folder.filePath("files/steps.png");
    QVERIFY(QDir().mkpath(m_folder.filePath("files")));
    QVERIFY(NelvoTest::writeFile(action, htsBytes(35)) && NelvoTest::writeFile(music, QByteArray(4000, 'm'))
            && NelvoTest::writeFile(cover, pngBytes(QColor(40, 120, 200)))
            && NelvoTest::writeFile(description, pngBytes(QColor(220, 160, 40))));
    QStringList choices{action, music, cover, description};
    CModalRunner::setFileAnswer([&](const QString&, const QString&, const QString&) {
        return choices.isEmpty() ? QString() : choices.takeFirst();
    });

    // Step 1: the action file and its music.
    QTest::mouseClick(button("pushButton_actupload"), Qt::LeftButton);
    auto* step1 = find<WidgetUploadAddAction>();
    auto* step2 = find<WidgetUpload>();
    QVERIFY(step1->isVisible());
    step1->findChild<QPushButton*>("pushButton_actsel")->click();
    step1->findChild<QPushButton*>("pushButton_audiosel")->click();
    shot(step1, "07_share_step1");
    step1->findChild<QPushButton*>("pushButton_nextstep")->click();
    QTRY_VERIFY_WITH_TIMEOUT(step2->isVisible(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(step1->m_nUploadPercent, 100, kWait);

    // Step 2: name, introduction, cover and description picture.
    const QString name = "My First Dance";
    step2->findChild<QLineEdit*>("lineEdit_actname")->setText(name);
    step2->findChild<QTextEdit*>("textEdit_actintro")->setPlainText("Arms up, a sway to the left and a bow.");
    for (const char* area : {"label_coverpic", "label_descpic"}) {
        QWidget* widget = step2->findChild<QWidget*>(area);
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_service->requestCount("/vex/action/uploadImage") == 2, kWait);
    auto* upload = step2->findChild<QPushButton*>("pushButton_upload");
    QTRY_VERIFY_WITH_TIMEOUT(upload->isEnabled(), kWait);
    QVERIFY(settle());
    shot(step2, "08_share_step2");
    upload->click();
    QTRY_VERIFY_WITH_TIMEOUT(!CMessageBox::shown().isEmpty(), kWait);
    QCOMPARE(CMessageBox::shown().last().text, QString("Upload Success"));
    QVERIFY(!step2->isVisible());

    // It shows under "My Uploads".
    QTest::mouseClick(button("pbMyUpload"), Qt::LeftButton);
    auto* uploads = find<MyUploadPage>();
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{"MyUploadPage"});
    const auto shownNames = [&] {
        QStringList names;
        for (int column = 0; column < 3; ++column)
            names << namesOf(shownActions(uploads->column(column)));
        return names;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownNames().contains(name), kWait);
    // With the cover the user gave it, fetched from where the service published it.
    QString coverUrl;
    m_service->withCatalogue([&](LoopbackCatalogue& catalogue) {
        for (const QJsonObject& shared : catalogue.actions) {
            if (shared.value("actionName").toString() == name)
                coverUrl = shared.value("actionHeadUrl").toString();
        }
    });
    QVERIFY2(coverUrl.startsWith(m_service->baseUrl() + "/"), qPrintable(coverUrl));
    // Kept under the hex SHA-1 of the whole address, then "-" and its last segment.
    const QString coverName = coverUrl.section('/', -1);
    QVERIFY2(coverName.endsWith("cover.png"), qPrintable(coverName));
    const QString shownCover = CConfigs::getLocalPreviewImgPath(
        QString::fromLatin1(QCryptographicHash::hash(coverUrl.toUtf8(), QCryptographicHash::Sha1).toHex()) + "-"
        + coverName);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(shownCover), kWait);
    QCOMPARE(NelvoTest::readFile(shownCover), NelvoTest::readFile(cover));
    QVERIFY(settle());
    shot(m_window, "09_my_uploads");
}

void TestLibraryEndToEnd::theSharedActionIsDownloaded()
{
    QVERIFY(m_window);
    auto* uploads = find<MyUploadPage>();
    QVERIFY(uploads && uploads->isVisible());
    // The shared action, opened from "My Uploads".
    const QString name = "My First Dance";
    int column = -1;
    int row = -1;
    for (int c = 0; c < 3 && row < 0; ++c) {
        row = namesOf(shownActions(uploads->column(c))).indexOf(name);
        column = c;
    }
    QVERIFY(row >= 0);
    pressThumbnail(uploads->column(column), row);
    auto* detail = find<ActionDetailWidget>();
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{"ActionDetailWidget"});
    const ActItemData shared = detail->shownAction();
    QCOMPARE(shared.actionName, name);

    CMessageBox::clearShown();
    QSignalSpy finished(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish);
    QTest::mouseClick(detail->findChild<QPushButton*>("pbDownloadInDetail"), Qt::LeftButton);
    // Finished, or a box saying why it could not start.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !CMessageBox::shown().isEmpty(), kWait);
    QVERIFY2(CMessageBox::shown().isEmpty(), qPrintable(CMessageBox::lastShown().text));
    QCOMPARE(finished.first().first().toInt(), shared.actionId);

    // Its row in the download window, next to the action downloaded before.
    QTest::mouseClick(button("pbDownLoads"), Qt::LeftButton);
    auto* downloads = find<DownloadWidget>();
    QVERIFY(downloads->isVisible());
    auto* table = downloads->findChild<QTableWidget*>("tableWidgetDownload");
    QMap<int, QString> statuses;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem* id = table->item(r, 0);
        if (id && table->item(r, 1) && table->item(r, 4))
            statuses.insert(id->data(Qt::UserRole + 2).toInt(), table->item(r, 1)->text() + ": " + table->item(r, 4)->text());
    }
    QCOMPARE(statuses.value(shared.actionId), name + ": Downloaded");
    QVERIFY(statuses.contains(m_opened.actionId));
    // The package holds the action file the user shared.
    QMap<int, ActItemData> downloaded;
    QVERIFY(CActUpdateMangr::GetDownloadedActList(downloaded));
    const QDir folder = QFileInfo(downloaded.value(shared.actionId).localPath).dir();
    const QStringList robotFiles = folder.entryList({"*.hts"}, QDir::Files);
    QCOMPARE(robotFiles.size(), 1);
    QCOMPARE(NelvoTest::readFile(folder.filePath(robotFiles.first())), htsBytes(35));
    shot(downloads, "10_shared_action_downloaded");
    downloads->hide();
}

NELVO_TEST_MAIN(TestLibraryEndToEnd)
#include "tst_libraryendtoend.moc"
