#pragma once
// Shared fixtures of the comment tests: comment objects as the service sends them, a tree of
// comment rows for the delegate, the comment section wired to the client as the detail page
// wires it, and pixel checks of the author pictures.
#include "ActUpdateMangr.h"
#include "ActionCommentWidget.h"
#include "ActionRowRoles.h"
#include "ServiceTestSupport.h"
#include "UserCommentItem.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QThread>

#include <functional>

namespace CommentTest {

// A comment object of a comment-list answer.
inline QJsonObject comment(int id, const QString& author, const QString& text, const QJsonArray& replies = {},
                           const QString& icon = QString())
{
    QJsonObject object{{"replyId", id},
                       {"hostName", author},
                       {"replyDetail", text},
                       {"replyTime", QStringLiteral("2021-03-0%1 10:00:00").arg(id % 9 + 1)}};
    if (!replies.isEmpty())
        object.insert("replyList", replies);
    if (!icon.isEmpty())
        object.insert("hostIcon", icon);
    return object;
}

inline QByteArray answer(int count, int totalPages, const QJsonArray& models)
{
    return QJsonDocument(QJsonObject{{"info", "0000"}, {"count", count}, {"totalPage", totalPages}, {"models", models}})
        .toJson(QJsonDocument::Compact);
}

// A row as the comment section stores it.
inline QStandardItem* commentRow(const UserCommentItem& item)
{
    auto* row = new QStandardItem;
    row->setData(ActionRow::commentMarker(), ActionRow::MarkerRole);
    row->setData(QVariant::fromValue(item), ActionRow::CommentRole);
    return row;
}

inline UserCommentItem record(const QModelIndex& index)
{
    return index.data(ActionRow::CommentRole).value<UserCommentItem>();
}

// The comment texts of the tree, a reply as "parent > reply".
inline QStringList texts(const QStandardItemModel* model)
{
    QStringList out;
    std::function<void(const QModelIndex&, const QString&)> walk = [&](const QModelIndex& parent, const QString& prefix) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QString text = prefix + record(index).getReplyMessage();
            out << text;
            walk(index, text + QStringLiteral(" > "));
        }
    };
    walk(QModelIndex(), QString());
    return out;
}

// The client's answers reach the section as the detail page connects them.
inline void connectAsTheDetailPage(ActionCommentWidget& widget)
{
    QObject::connect(g_actupdatemgr, &CActUpdateMangr::sigOnHttpRequestFinished, &widget,
                     &ActionCommentWidget::slotOnAddCommentFinished);
    QObject::connect(g_actupdatemgr, &CActUpdateMangr::sigOnReceivedActionComment, &widget,
                     &ActionCommentWidget::slotOnReceivedCommentData);
    QObject::connect(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadCommentReplierIconDone, &widget,
                     &ActionCommentWidget::slotOnDownloadReplierIconDone);
    QObject::connect(g_actupdatemgr, &CActUpdateMangr::sigUploadActionResponse, &widget,
                     &ActionCommentWidget::slotOnRequestEnded);
}

// Waits, without serving this thread's events, until the client's worker has logged a
// comment answer and handed it on: the answer then waits in this thread's queue.
inline bool waitForAnswerQueued(const ServiceTest::LogCapture& log)
{
    QElapsedTimer waited;
    waited.start();
    while (!log.contains("Receive action comment data") && waited.elapsed() < 10000)
        QThread::msleep(10);
    if (!log.contains("Receive action comment data"))
        return false;
    QThread::msleep(100);
    return true;
}

inline bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace CommentTest
