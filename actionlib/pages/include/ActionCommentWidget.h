#pragma once
// The comment section at the foot of the action detail page: the number of comments, the
// comment box, and the tree of comments with their replies (rows painted by
// CommentItemDelegate). It asks the client for one page of comments at a time, the next
// page when the tree is scrolled to its end, and posts comments and replies, after which
// the list is loaded again from page 1.
//
// The section connects nothing to g_actupdatemgr itself; the detail page wires the client's
// sigOnReceivedActionComment, sigOnHttpRequestFinished, sigOnDownloadCommentReplierIconDone
// and sigUploadActionResponse to the public slots below.
//
// Comment answers carry no request id. So that no answer of an earlier query is shown under
// the next action, a new query aborts the one still open (its id is passed as the previous
// id), answers that arrive while a superseded query has not yet ended are dropped, and the
// next page is asked only once the page before has been answered.
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QWidget>

class CCommentTreeView;
class CCommentWidget;
class QJsonObject;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class Ui_ActionCommentWidget;
class UserCommentItem;

class VEXACTIONLIB_EXPORT ActionCommentWidget : public QWidget
{
    Q_OBJECT
public:
    // How long a post may wait for its answer before the timeout box.
    static constexpr int kSubmitTimeoutMs = 5000;

    explicit ActionCommentWidget(QWidget* parent = nullptr);
    ~ActionCommentWidget() override;

    // Asks for one page of the action's comments (nothing without a client).
    void requestActionComment(int actionId, int page);
    // No rows, count "0", the comment box emptied; the action, page and totals stay.
    void resetUI();
    void clearModel();

    CCommentTreeView* treeView() const { return m_pTreeView; }
    CCommentWidget* commentBox() const { return m_pCommentWidget; }
    QStandardItemModel* model() const { return m_pModel; }

public slots:
    void slotOnReceivedCommentData(QByteArray data);
    void slotOnDownloadReplierIconDone();
    void slotOnAddCommentFinished(int nRequestId, QByteArray baResponse);
    // Every finished request of the client; the comment queries' ends are taken.
    void slotOnRequestEnded(const QString& sRequestType, int nRequestID);

signals:
    // The user pressed a reply icon.
    void sigOnReplyClicked();

private slots:
    void slotOnReplyClicked(qulonglong nCommentId, QString strReplyToWho);
    void slotOnComment(qulonglong nCommentId, QString strComment);
    void slotOnCommentTreeScrollValueChanged(int nValue);
    void slotOnSubmitTimeout();

private:
    void setUpUI();
    void initUI();
    bool parseAllCommentData(const QByteArray& data);
    bool parseCommentItem(const QJsonObject& object, QStandardItem* parent);
    void setTotalCommentCnt(int count);
    int getResponseStatus(const QByteArray& data);
    void replyHost(const QString& text);
    void replyComment(unsigned long long commentId, const QString& text);
    void postComment(int replyCommentId, const QString& text, Constants::emCommentType type);
    void downloadReplierIcon(UserCommentItem& item);
    void startCommitCommentTimer();

    int m_nQueryRequestId = -1;     // the last comment-list query
    int m_nPostRequestId = -1;      // the last comment or reply posted
    QSet<int> m_staleQueries;       // queries superseded before they ended
    bool m_bPageAnswered = true;    // the last query's page has arrived (or the query ended)
    qint64 m_nActionId = 0;
    qint64 m_nCurrentPage = 0;
    qint64 m_nTotalCount = 0;
    qint64 m_nTotalPages = 0;
    QTimer* m_pSubmitTimer = nullptr;
    CCommentTreeView* m_pTreeView = nullptr;
    CCommentWidget* m_pCommentWidget = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    Ui_ActionCommentWidget* ui = nullptr;
};
