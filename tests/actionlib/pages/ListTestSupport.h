#pragma once
// Shared fixtures of the action list tests: the real client on the loopback web service,
// catalogue actions with thumbnails, mouse moves over list rows, a login answer on the
// observer bus as the main window gives it, and a record of the client's list queries.
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "GlobalConfig.h"
#include "ILogin.h"
#include "IActionListItemPreview.h"
#include "LoginStandIn.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"
#include "VEXLogin.h"
#include "wqObserver.h"

#include <QDir>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QTableWidget>
#include <QUrl>

#include <chrono>

namespace ListTest {

// Starts the loopback service as the client's tests do. Those leave Qt no plugin folders,
// so that no network bearer plugin starts threads; the rows decode JPEG thumbnails (the
// default thumbnail is one), so the image format plugins alone come back, through a folder
// of their own. False (with why) when either cannot be done.
inline bool startServiceWithImagePlugins(LoopbackWebService& service, QString& why)
{
    if (!ServiceTest::startService(service)) {
        why = service.errorString();
        return false;
    }
    const QString formats = QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats");
    const QString folder = QDir::homePath() + QStringLiteral("/image-plugins-only");
    QDir().mkpath(folder);
    const QString link = folder + QStringLiteral("/imageformats");
    if (!QFileInfo::exists(link) && !QFile::link(formats, link)) {
        why = QStringLiteral("cannot link the image format plugins of %1").arg(formats);
        return false;
    }
    QCoreApplication::setLibraryPaths({folder});
    if (!QImageReader::supportedImageFormats().contains("jpg")) {
        why = QStringLiteral("no JPEG image plugin in %1").arg(formats);
        return false;
    }
    return true;
}

// A solid PNG picture, as the service sends thumbnails.
inline QByteArray pngOf(const QColor& colour, QSize size = QSize(40, 40))
{
    return NelvoTest::pngOf(colour, size);
}

// An action object as the service sends it in a list answer.
inline QJsonObject catalogueAction(int actionId, const QString& resource, int type, double dateMs,
                                   const QString& thumbnailUrl = QString(), const QString& packageUrl = QString())
{
    QJsonObject action{{"actionId", actionId},
                       {"actionResource", resource},
                       {"actionSonType", type},
                       {"actionName", QStringLiteral("Action %1").arg(actionId)},
                       {"actionDesciber", QStringLiteral("Description of %1").arg(actionId)},
                       {"actionDate", dateMs},
                       {"actionDownloadTime", actionId * 3},
                       {"actionCommentTime", actionId % 7},
                       {"actionCollectTime", actionId % 5}};
    if (!thumbnailUrl.isEmpty())
        action.insert("actionHeadUrl", thumbnailUrl);
    if (!packageUrl.isEmpty())
        action.insert("actionPath", packageUrl);
    return action;
}

// Empties the folders the client writes: thumbnails, the action folder and its records.
inline void clearLocalFolders()
{
    for (const QString& folder : {CConfigs::getLocalPreviewImgDir(), CConfigs::getLocalDetailedImageDir(), g_sActPath}) {
        if (folder.isEmpty())
            continue;
        QDir dir(folder);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
            if (entry.isDir())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    }
}

// Sends a mouse move to the list's table viewport at pos (viewport coordinates): the view
// reports the cell entered and hands the move to the row delegate.
inline void moveMouse(QTableWidget* table, const QPoint& pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, table->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
}

inline QPoint cellCentre(QTableWidget* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

inline void hoverRow(IActionListItemPreview* list, int row, int column = 1)
{
    moveMouse(list->GetTableWidget(), cellCentre(list->GetTableWidget(), row, column));
}

// The action shown in a row of a list.
inline ActItemData rowAction(IActionListItemPreview* list, int row)
{
    const QTableWidgetItem* item = list->GetTableWidget()->item(row, 1);
    return item ? item->data(Qt::UserRole + 3).value<ActItemData>() : ActItemData();
}

inline QList<int> rowIds(IActionListItemPreview* list)
{
    QList<int> ids;
    for (int row = 0; row < list->GetTableWidget()->rowCount(); ++row)
        ids << rowAction(list, row).actionId;
    return ids;
}

// Answers NOTIFY_MSG_LOGIN_REQUEST as the main window does: a login object from the login
// layer; when it yields a user, the client gets that user id. Counts the requests.
class LoginAnswer : public wqLib::wqObserverBaseEx
{
public:
    LoginAnswer()
    {
        AddSubscribe({NOTIFY_MSG_LOGIN_REQUEST});
        EnableRecvNotify(1);
    }
    ~LoginAnswer() override { EnableRecvNotify(0); }

    void OnNotify(int msg, uint, uint, long) override
    {
        if (msg != NOTIFY_MSG_LOGIN_REQUEST)
            return;
        ++requests;
        ILogin* login = nullptr;
        if (!CreateLoginUI(&login, nullptr) || !login)
            return;
        if (login->Connect(nullptr, nullptr) && login->GetUserID() != -1 && g_actupdatemgr) {
            g_actupdatemgr->SetUserID(login->GetUserID());
            g_userinfo.m_bLogin = true;
            g_userinfo.m_nUserID = login->GetUserID();
        }
        login->Release();
    }

    // The login layer yields userId (-1: the dialog ends without a login).
    static void scriptUser(int userId)
    {
        LoginScript script;
        script.userId = userId;
        script.userName = QStringLiteral("tester");
        LoginStandIn::setScript(script);
    }

    int requests = 0;
};

// One list query of the client, read from its log line.
struct ListQuery
{
    QString path;      // "/vex/action/getListByPage..."
    QJsonObject body;
    qint64 loggedAtMs = 0; // when the query was logged, on now()'s clock

    // A steady clock in milliseconds.
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // "group/type/page/size" of a query of groups 0 to 5, decoded from path and source.
    QString key() const
    {
        const bool users = body.value("actionResource").toString() == "1";
        int order = 0;
        if (path.endsWith("Host"))
            order = 1;
        else if (path.endsWith("Comment"))
            order = 2;
        const int group = (users ? 0 : 3) + order;
        return QStringLiteral("g%1/t%2/p%3/s%4")
            .arg(group)
            .arg(body.value("actionSonType").toString("0"))
            .arg(body.value("page").toString())
            .arg(body.value("pageSize").toString());
    }
};

// Records the list queries the client makes, in order, from its debug log; the client
// logs each query as it issues it, before any transfer (which a later query may abort).
class ListQueryLog
{
public:
    ListQueryLog()
    {
        QMutexLocker lock(&s_mutex);
        s_instance = this;
        m_previous = qInstallMessageHandler(&ListQueryLog::handler);
    }
    // A worker thread that logs meanwhile is waited for: none is inside the handler with
    // this log once it has gone.
    ~ListQueryLog()
    {
        QMutexLocker lock(&s_mutex);
        qInstallMessageHandler(m_previous);
        s_instance = nullptr;
    }

    QList<ListQuery> queries() const
    {
        QMutexLocker lock(&s_mutex);
        return m_queries;
    }
    QStringList keys() const
    {
        QStringList out;
        for (const ListQuery& q : queries())
            out << q.key();
        return out;
    }
    void clear()
    {
        QMutexLocker lock(&s_mutex);
        m_queries.clear();
    }
    QStringList debugLines() const
    {
        QMutexLocker lock(&s_mutex);
        return m_lines;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QMutexLocker lock(&s_mutex);
        ListQueryLog* self = s_instance;
        if (!self)
            return;
        self->m_lines << text;
        const QString marker = QStringLiteral("QueryActListProc Url: ");
        const int at = text.indexOf(marker);
        if (at >= 0) {
            const QString rest = text.mid(at + marker.size());
            const int split = rest.indexOf(QStringLiteral("\n parameter: "));
            ListQuery query;
            query.path = QUrl(rest.left(split)).path();
            query.body = QJsonDocument::fromJson(rest.mid(split + 13).toUtf8()).object();
            query.loggedAtMs = ListQuery::now();
            self->m_queries << query;
        }
        if (self->m_previous)
            self->m_previous(type, context, text);
    }

    static inline QMutex s_mutex;
    static inline ListQueryLog* s_instance = nullptr;
    QtMessageHandler m_previous = nullptr;
    QList<ListQuery> m_queries;
    QStringList m_lines;
};

} // namespace ListTest
