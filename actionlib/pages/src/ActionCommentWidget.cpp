#include "ActionCommentWidget.h"

#include "ActUpdateMangr.h"
#include "ActionLibLogin.h"
#include "ActionRowRoles.h"
#include "CCommentTreeView.h"
#include "CCommentWidget.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "CommentItemDelegate.h"
#include "CommonConstants.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "UserCommentItem.h"
#include "VEXLogin.h"
#include "ui_ActionCommentWidget.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

namespace {

const QString kCommentQueryType = QStringLiteral("HttpRequestActionComment");
const QString kSuccessCode = QStringLiteral("0000");
constexpr int kIllegalWordStatus = 4001;
// A post answer that says nothing readable about success.
constexpr int kUnknownStatus = -1;
constexpr int kCommentBoxMaxHeight = 140;

void logError(const QString& text)
{
    NelvotronLog::getInstance()->printError(text);
}

QString parseErrorLine(const char* operation, const QJsonParseError& error)
{
    return QStringLiteral("%1: Parse json string error.  \u3010%2\u3011%3")
        .arg(QLatin1String(operation))
        .arg(int(error.error))
        .arg(error.errorString());
}

// Numbers arrive as JSON numbers read as 32-bit ints (0 when not integral), widened with
// their sign.
quint64 idValue(const QJsonValue& value)
{
    return quint64(qint64(value.toInt(0)));
}

} // namespace

ActionCommentWidget::ActionCommentWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_ActionCommentWidget)
{
    setUpUI();
    initUI();
}

ActionCommentWidget::~ActionCommentWidget()
{
    m_pModel->clear();
    delete ui;
}

void ActionCommentWidget::setUpUI()
{
    ui->setupUi(this);
    m_pTreeView = new CCommentTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("treeViewComments"));
    m_pTreeView->setRootIsDecorated(false);
    m_pTreeView->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTreeView->setHeaderHidden(true);
    m_pTreeView->setFocusPolicy(Qt::NoFocus);
    auto* delegate = new CommentItemDelegate(m_pTreeView);
    m_pTreeView->setItemDelegate(delegate);
    m_pTreeView->setMouseTracking(true);
    // Every column, also those a cleared model makes anew, follows its rows' width.
    m_pTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTreeView->setAutoScroll(false);
    m_pTreeView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pModel = new QStandardItemModel(m_pTreeView);
    m_pTreeView->setModel(m_pModel);
    ui->horizontalLayoutAllComment->addWidget(m_pTreeView);

    m_pCommentWidget = new CCommentWidget(this);
    // The box keeps a few lines; the rest of the section's height goes to the comments.
    m_pCommentWidget->setMaximumHeight(kCommentBoxMaxHeight);
    ui->horizontalLayoutComment->addWidget(m_pCommentWidget);

    m_pSubmitTimer = new QTimer(this);
    m_pSubmitTimer->setObjectName(QStringLiteral("submitTimer"));
    m_pSubmitTimer->setSingleShot(true);
    m_pSubmitTimer->setInterval(kSubmitTimeoutMs);
}

void ActionCommentWidget::initUI()
{
    connect(static_cast<CommentItemDelegate*>(m_pTreeView->itemDelegate()), &CommentItemDelegate::sigOnReplyClicked,
            this, &ActionCommentWidget::slotOnReplyClicked);
    connect(m_pTreeView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ActionCommentWidget::slotOnCommentTreeScrollValueChanged);
    connect(m_pCommentWidget, &CCommentWidget::sigOnComment, this, &ActionCommentWidget::slotOnComment);
    connect(m_pSubmitTimer, &QTimer::timeout, this, &ActionCommentWidget::slotOnSubmitTimeout);
}

void ActionCommentWidget::requestActionComment(int actionId, int page)
{
    if (!g_actupdatemgr)
        return;
    // A query still open is aborted by the new one; should its answer be on its way
    // already, it is dropped until that query has ended.
    if (m_nQueryRequestId != -1 && !m_bPageAnswered)
        m_staleQueries.insert(m_nQueryRequestId);
    m_nActionId = actionId;
    m_nCurrentPage = page;
    m_bPageAnswered = false;
    m_nQueryRequestId = g_actupdatemgr->queryActionComment(actionId, page, m_nQueryRequestId);
}

void ActionCommentWidget::resetUI()
{
    ui->labelCommentCnt->setText(QStringLiteral("0"));
    m_pCommentWidget->resetUI();
    m_pModel->clear();
}

void ActionCommentWidget::clearModel()
{
    m_pModel->clear();
}

void ActionCommentWidget::slotOnReceivedCommentData(QByteArray data)
{
    if (!m_staleQueries.isEmpty())
        return;
    m_bPageAnswered = true;
    parseAllCommentData(data);
}

void ActionCommentWidget::slotOnRequestEnded(const QString& sRequestType, int nRequestID)
{
    if (sRequestType != kCommentQueryType)
        return;
    if (m_staleQueries.remove(nRequestID))
        return;
    if (nRequestID == m_nQueryRequestId && !m_bPageAnswered) {
        // Ended without an answer: the same page may be asked again.
        m_bPageAnswered = true;
        if (m_nCurrentPage > 1)
            --m_nCurrentPage;
    }
}

bool ActionCommentWidget::parseAllCommentData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        logError(parseErrorLine("parseCommentData", error));
        return false;
    }
    if (!document.isObject()) {
        logError(QStringLiteral("parseCommentData: json doc is not object"));
        return false;
    }
    const QJsonObject answer = document.object();
    // Read in this order; a missing key stops the parse, the values read before it stay.
    auto present = [&answer](const QString& key) {
        if (answer.contains(key))
            return true;
        logError(QStringLiteral("parseCommentData: Not contains [%1]").arg(key));
        return false;
    };
    if (!present(NET_COMMENT_COUNT))
        return false;
    m_nTotalCount = answer.value(NET_COMMENT_COUNT).toInt(0);
    if (!present(NET_COMMENT_TOTAL_PAGE))
        return false;
    m_nTotalPages = answer.value(NET_COMMENT_TOTAL_PAGE).toInt(0);
    if (!present(NET_MODELS))
        return false;
    const QJsonValue models = answer.value(NET_MODELS);
    if (!models.isArray()) {
        logError(QStringLiteral("parseCommentData: [%1] is not array").arg(NET_MODELS));
        return false;
    }
    // A page holds at most the comments it asked for: what a reply has beyond them is not
    // read (no row, no author picture asked), and told in one log line.
    int read = 0;
    int ignored = 0;
    for (const QJsonValue& comment : models.toArray()) {
        if (!comment.isObject()) {
            logError(QStringLiteral("parseCommentData: json value valueComment is not object"));
        } else if (read >= CActUpdateMangr::kCommentsPerPage) {
            ++ignored;
        } else {
            parseCommentItem(comment.toObject(), m_pModel->invisibleRootItem());
            ++read;
        }
    }
    if (ignored > 0)
        logError(QStringLiteral("parseCommentData: %1 comments beyond the %2 asked for were ignored")
                     .arg(ignored)
                     .arg(CActUpdateMangr::kCommentsPerPage));
    m_pTreeView->expandAll();
    setTotalCommentCnt(int(m_nTotalCount));
    return true;
}

bool ActionCommentWidget::parseCommentItem(const QJsonObject& object, QStandardItem* parent)
{
    if (!parent)
        return false;
    UserCommentItem item;
    if (object.contains(NET_COMMENT_REPLY_ID))
        item.setReplyId(idValue(object.value(NET_COMMENT_REPLY_ID)));
    if (object.contains(NET_COMMENT_REPLIER_NAME))
        item.setReplierName(object.value(NET_COMMENT_REPLIER_NAME).toString());
    if (object.contains(NET_COMMENT_REPLY_TIME))
        item.setReplyTime(object.value(NET_COMMENT_REPLY_TIME).toString());
    if (object.contains(NET_COMMENT_REPLY_DETAIL))
        item.setReplyMessage(object.value(NET_COMMENT_REPLY_DETAIL).toString());
    if (object.contains(NET_COMMENT_REPLIER_ICON))
        item.setReplierIcon(object.value(NET_COMMENT_REPLIER_ICON).toString());
    if (object.contains(NET_COMMENT_REPLY_TO))
        item.setReplyToWho(object.value(NET_COMMENT_REPLY_TO).toString());
    if (object.contains(NET_COMMENT_REPLIED_ID))
        item.setRepliedCommentId(idValue(object.value(NET_COMMENT_REPLIED_ID)));
    downloadReplierIcon(item);

    const QJsonValue replies = object.value(NET_COMMENT_REPLY_LIST);
    if (object.contains(NET_COMMENT_REPLY_LIST) && !replies.isArray()) {
        logError(QStringLiteral("parseCommentItem: [%1] is not array").arg(NET_COMMENT_REPLY_LIST));
        return false;
    }
    const QJsonArray replyList = replies.toArray();
    item.setReplyCount(quint64(replyList.size()));

    auto* row = new QStandardItem;
    row->setData(ActionRow::commentMarker(), ActionRow::MarkerRole);
    row->setData(QVariant::fromValue(item), ActionRow::CommentRole);
    parent->appendRow(row);
    for (const QJsonValue& reply : replyList) {
        if (reply.isObject())
            parseCommentItem(reply.toObject(), row);
        else
            logError(QStringLiteral("parseCommentItem: json value valueComment is not object"));
    }
    return true;
}

void ActionCommentWidget::setTotalCommentCnt(int count)
{
    ui->labelCommentCnt->setText(QStringLiteral("%1").arg(count));
}

void ActionCommentWidget::downloadReplierIcon(UserCommentItem& item)
{
    const QString address = item.getReplierIcon();
    if (!g_actupdatemgr || address.isEmpty())
        return;
    // The client stores the picture under this same name: its own local name of the
    // address, which is never empty, "." or "..".
    item.setReplierIcon(CConfigs::getFilePath(CConfigs::getLocalPreviewImgDir(), localFileNameForUrl(address)));
    g_actupdatemgr->downloadReplierIcon(address);
}

void ActionCommentWidget::slotOnDownloadReplierIconDone()
{
    m_pTreeView->viewport()->repaint();
    m_pTreeView->viewport()->update();
}

void ActionCommentWidget::slotOnCommentTreeScrollValueChanged(int nValue)
{
    if (nValue < m_pTreeView->verticalScrollBar()->maximum())
        return;
    // A tree emptied by resetUI (or by the destructor) also reports its end: the next page of
    // an action no longer shown must not be asked.
    if (m_pModel->rowCount() == 0)
        return;
    if (quint64(m_nCurrentPage) >= quint64(m_nTotalPages))
        return;
    // One page at a time: pages arrive in the order asked, each once.
    if (!m_bPageAnswered)
        return;
    ++m_nCurrentPage;
    requestActionComment(int(m_nActionId), int(m_nCurrentPage));
}

void ActionCommentWidget::slotOnReplyClicked(qulonglong nCommentId, QString strReplyToWho)
{
    emit sigOnReplyClicked();
    m_pCommentWidget->setReplyToWho(nCommentId, strReplyToWho);
}

void ActionCommentWidget::slotOnComment(qulonglong nCommentId, QString strComment)
{
    if (nCommentId != 0)
        replyComment(nCommentId, strComment);
    else
        replyHost(strComment);
}

void ActionCommentWidget::replyHost(const QString& text)
{
    postComment(0, text, Constants::eCommentOnAction);
}

void ActionCommentWidget::replyComment(unsigned long long commentId, const QString& text)
{
    postComment(int(commentId), text, Constants::eCommentReply);
}

void ActionCommentWidget::postComment(int replyCommentId, const QString& text, Constants::emCommentType type)
{
    if (!g_userinfo.m_bLogin) {
        // The main window may run its login dialog before this call returns.
        ActionLibLogin::requestLogin();
        if (!g_userinfo.m_bLogin) {
            m_pCommentWidget->setCommentButtonState(true);
            return;
        }
    }
    if (!g_actupdatemgr) {
        m_pCommentWidget->setCommentButtonState(true);
        return;
    }
    m_nPostRequestId = g_actupdatemgr->addActionComment(int(m_nActionId), g_actupdatemgr->GetUserID(),
                                                        replyCommentId, text, type, -1);
    startCommitCommentTimer();
}

void ActionCommentWidget::startCommitCommentTimer()
{
    m_pSubmitTimer->start();
}

void ActionCommentWidget::slotOnSubmitTimeout()
{
    // The post is not withdrawn: a late answer is still taken.
    m_pCommentWidget->setCommentButtonState(true);
    CMessageBox::critical(this, tr("Error"), tr("Commit comment timeout!"), QMessageBox::Ok);
}

void ActionCommentWidget::slotOnAddCommentFinished(int nRequestId, QByteArray baResponse)
{
    if (nRequestId != m_nPostRequestId)
        return;
    m_pSubmitTimer->stop();
    const int status = baResponse.isEmpty() ? kUnknownStatus : getResponseStatus(baResponse);
    if (status == 0) {
        resetUI();
        requestActionComment(int(m_nActionId), 1);
        return;
    }
    const QString text = status == kIllegalWordStatus ? tr("Commit comment failed, illegal word is not allowed!")
                                                      : tr("Commit comment failed!");
    CMessageBox::critical(this, tr("Error"), text, QMessageBox::Ok, QMessageBox::NoButton);
    // The box keeps the text, so the user can change it and send again.
    m_pCommentWidget->setCommentButtonState(true);
}

int ActionCommentWidget::getResponseStatus(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        logError(parseErrorLine("getResponseStatus", error));
        return 1;
    }
    if (!document.isObject()) {
        logError(QStringLiteral("getResponseStatus: json doc is not object"));
        return 1;
    }
    const QJsonObject answer = document.object();
    int status = kUnknownStatus;
    if (answer.contains(NET_INFO)) {
        // Only the text "0000" is success; another numeric code is that code, anything else
        // (a number, a text that is no code) says nothing readable.
        const QJsonValue info = answer.value(NET_INFO);
        const QString code = info.toString();
        bool numeric = false;
        const int value = code.toInt(&numeric, 10);
        if (info.isString() && code == kSuccessCode)
            status = 0;
        else if (info.isString() && numeric && value != 0)
            status = value;
    }
    logError(QStringLiteral("getResponseStatus: Response Code = %1").arg(status));
    return status;
}
