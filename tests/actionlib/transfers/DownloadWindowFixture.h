#pragma once
// Shared set-up of the download window's tests: an action folder of its own, the real
// web-service client over it, download records and package files in that folder, and
// looks at the window's table, rows and buttons.
#include "ActUpdateMangr.h"
#include "CDesktopServices.h"
#include "CIniConfig.h"
#include "CTableWidget.h"
#include "DownloadWidget.h"
#include "GlobalConfig.h"
#include "NelvoTest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace DownloadWindowTest {

enum Column { IdColumn, NameColumn, SizeColumn, DateColumn, StatusColumn, SyncColumn, OperationColumn };

const int Downloading = DownloadWidget::eItemDownloading;
const int Downloaded = DownloadWidget::eItemDownloaded;
const int Paused = DownloadWidget::eItemPaused;
const int NotAdded = DownloadWidget::eItemNotAdded;
const int Added = DownloadWidget::eItemAdded;
const int Failed = DownloadWidget::eItemFailed;

// A temporary action folder, configured before the client is made.
class ActionFolder
{
public:
    ActionFolder()
    {
        m_path = m_root.isValid() ? QDir(m_root.path()).filePath(QStringLiteral("actions")) : QString();
        if (!m_path.isEmpty())
            QDir().mkpath(m_path);
        CIniConfig::getInstance()->setValueActPath(m_path);
    }
    bool isValid() const { return m_root.isValid() && QFileInfo(m_path).isDir(); }
    QString path() const { return m_path; }
    // A place beside the action folder, outside it.
    QString outside(const QString& name) const { return QDir(m_root.path()).filePath(name); }
    // <action folder>/<stem>/<stem>.zip holding bytes; its path.
    QString writePackage(const QString& stem, const QByteArray& bytes) const
    {
        const QString folder = QDir(m_path).filePath(stem);
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(stem + QStringLiteral(".zip"));
        return NelvoTest::writeFile(file, bytes) ? file : QString();
    }

private:
    QTemporaryDir m_root;
    QString m_path;
};

// The action folder and the real client over it, made afresh for each test function and
// published as g_actupdatemgr, as the program's main does.
struct ClientOnFolder
{
    std::unique_ptr<ActionFolder> folder;
    std::unique_ptr<CActUpdateMangr> hub;

    bool setUp()
    {
        folder.reset(new ActionFolder);
        if (!folder->isValid())
            return false;
        hub.reset(new CActUpdateMangr);
        g_actupdatemgr = hub.get();
        return true;
    }
    void tearDown()
    {
        // The client stops its downloader's thread first: a package completing there still
        // counts its download through g_actupdatemgr.
        hub.reset();
        g_actupdatemgr = nullptr;
        folder.reset();
    }
};

inline ActItemData record(int actionId, const QString& localPath, qint64 size, qint64 stored)
{
    ActItemData item;
    item.actionId = actionId;
    item.actionName = QStringLiteral("Action %1").arg(actionId);
    item.actionPath = QStringLiteral("http://127.0.0.1:9/packages/%1.zip").arg(actionId);
    item.localPath = localPath;
    item.actionSize = size;
    item.hasDownloaded = stored;
    return item;
}

inline bool addFinished(const ActItemData& item)
{
    return CActUpdateMangr::AddActInfo(g_sDownloadedActInfoXMLPath, item);
}

inline bool addUnfinished(const ActItemData& item)
{
    return CActUpdateMangr::AddActInfo(g_sDownloadingActInfoXMLPath, item);
}

inline QMap<int, ActItemData> finishedRecords()
{
    QMap<int, ActItemData> records;
    CActUpdateMangr::GetDownloadedActList(records);
    return records;
}

inline QMap<int, ActItemData> unfinishedRecords()
{
    std::vector<ActItemData> list;
    CActUpdateMangr::GetDownloadingActList(list);
    QMap<int, ActItemData> records;
    for (const ActItemData& item : list)
        records.insert(item.actionId, item);
    return records;
}

inline CTableWidget* tableOf(DownloadWidget& window)
{
    return window.findChild<CTableWidget*>(QStringLiteral("tableWidgetDownload"));
}

inline QPushButton* button(DownloadWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QLatin1String(name));
}

inline int actionAt(DownloadWidget& window, int row)
{
    const QTableWidgetItem* item = tableOf(window)->item(row, IdColumn);
    return item ? item->data(Qt::UserRole + 2).toInt() : -1;
}

inline QList<int> listedActions(DownloadWidget& window)
{
    QList<int> actions;
    for (int row = 0; row < tableOf(window)->rowCount(); ++row)
        actions << actionAt(window, row);
    return actions;
}

inline int rowOf(DownloadWidget& window, int actionId)
{
    return listedActions(window).indexOf(actionId);
}

inline QString cellText(DownloadWidget& window, int actionId, int column)
{
    const int row = rowOf(window, actionId);
    const QTableWidgetItem* item = row < 0 ? nullptr : tableOf(window)->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

inline QProgressBar* barOf(DownloadWidget& window, int actionId)
{
    const int row = rowOf(window, actionId);
    return row < 0 ? nullptr : qobject_cast<QProgressBar*>(tableOf(window)->cellWidget(row, StatusColumn));
}

// The Status column as one text: "bar <value>", or the cell's text.
inline QString statusOf(DownloadWidget& window, int actionId)
{
    if (QProgressBar* bar = barOf(window, actionId))
        return QStringLiteral("bar %1").arg(bar->value());
    return cellText(window, actionId, StatusColumn);
}

inline QCheckBox* rowBox(DownloadWidget& window, int actionId)
{
    return CTableWidget::cellCheckBox(tableOf(window), rowOf(window, actionId), IdColumn);
}

inline void check(DownloadWidget& window, const QList<int>& actions)
{
    for (int actionId : actions)
        rowBox(window, actionId)->click();
}

// The pointer moves onto a row, as the user's mouse would (the table tracks the mouse).
inline void hoverRow(DownloadWidget& window, int row, int column = NameColumn)
{
    CTableWidget* table = tableOf(window);
    const QPoint at = table->visualRect(table->model()->index(row, column)).center();
    QMouseEvent move(QEvent::MouseMove, at, table->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
}

inline void hoverAction(DownloadWidget& window, int actionId)
{
    hoverRow(window, rowOf(window, actionId));
}

// The look of a row button: "stop", "resume", "delete" or "open" by its picture; "hidden".
inline QString buttonLook(DownloadWidget& window, const char* name)
{
    QPushButton* b = button(window, name);
    if (!b || b->isHidden())
        return QStringLiteral("hidden");
    const QString sheet = b->styleSheet();
    for (const char* look : {"stop", "resume", "delete"}) {
        if (sheet.contains(QStringLiteral("icon_download_%1.png").arg(QLatin1String(look))))
            return QLatin1String(look);
    }
    return sheet.contains(QLatin1String("icon_openfile.png")) ? QStringLiteral("open") : sheet;
}

// Records the addresses handed to the desktop instead of starting a file browser.
class OpenedUrls
{
public:
    OpenedUrls()
    {
        CDesktopServices::setUrlAnswer([this](const QUrl& url) {
            urls << url;
            return true;
        });
    }
    ~OpenedUrls() { CDesktopServices::setUrlAnswer({}); }
    QList<QUrl> urls;
};

} // namespace DownloadWindowTest
