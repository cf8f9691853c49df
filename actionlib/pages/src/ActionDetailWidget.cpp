/*
 * The detail page for one action. It shows the action's texts, a preview picture, a video player
 * that plays the video or shows a description picture, the favourite and download buttons, the
 * comment section and a You May Like panel. Choosing an action runs through
 * slotOnActionPreviewClicked: the old content is cleared, a new player is built, SetItemData fills
 * the page, and then You May Like and the first comment page are requested. The client's signals
 * are connected only when g_actupdatemgr exists. Its answers are matched to the current action by
 * action id or by the request id that was kept.
 */
#include "ActionDetailWidget.h"

#include "ActUpdateMangr.h"
#include "ActionCommentWidget.h"
#include "ActionDownloadStart.h"
#include "ActionHoverButtons.h"
#include "ActionLibLogin.h"
#include "ActionLibResources.h"
#include "ActionYouMayLikeWidget.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "Util.h"
#include "VEXLogin.h"
#include "VEXVideoPlayer.h"
#include "VEXWidget.h"
#include "ui_ActionDetailWidget.h"
#include "ServicePicture.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QUrl>

namespace {

// You May Like takes two sevenths of the page's width.
constexpr float kYouMayLikeShare = 0.2857143f;
// Upper bound, in pixels, for the width of the elided one-line description.
constexpr int kMaxDescriptionWidth = 350;
constexpr int kPreviewMinHeight = 300;

// The download button of the page carries sizes of its own (the rows' does not).
const QString kDownloadStyle = QStringLiteral(
    "QPushButton{background: transparent;border-image: url(:/res/images/btn_download.png);width:18px;height:18px;}");
// Used once the action is downloaded or downloading: the pressed picture, drawn at 20 by 14
// pixels.
const QString kDownloadedStyle = QStringLiteral(
    "QPushButton{background: transparent;border-image: url(:/res/images/btn_download_press.png);width:20px;"
    "height:14px;}");

// The product is truncated: a 1400 pixel page gives 400.00002, so the panel is 400 pixels wide.
int youMayLikeWidth(int pageWidth)
{
    return int(float(pageWidth) * kYouMayLikeShare);
}

} // namespace

// setupUi must run before Init, because Init reads the form's widgets.
ActionDetailWidget::ActionDetailWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_ActionDetailWidget)
{
    ui->setupUi(this);
    Init();
    setDefaultStyle();
}

// Only the form is deleted here. The player, the comment section and You May Like are children of
// this widget, so Qt deletes them along with it.
ActionDetailWidget::~ActionDetailWidget()
{
    delete ui;
}

void ActionDetailWidget::Init()
{
    ui->labelActDesTitle->setText(tr("Action description:"));
    ui->labelActAllDes->setWordWrap(true);
    // Titles, descriptions and names come from the web service: shown as they are, never
    // read as markup.
    for (QLabel* label : {ui->labelActionTitle, ui->labelActionDes, ui->labelActionDate, ui->labelActionByWho,
                          ui->labelActionSize, ui->labelActAllDes})
        label->setTextFormat(Qt::PlainText);

    connect(ui->pbBack, &QPushButton::clicked, this, &ActionDetailWidget::OnBackBtnclicked);
    connect(ui->pbFavInDetail, &QPushButton::clicked, this, &ActionDetailWidget::OnCollection);
    connect(ui->pbDownloadInDetail, &QPushButton::clicked, this, &ActionDetailWidget::OnDownload);
    if (g_actupdatemgr)
        connect(g_actupdatemgr, &CActUpdateMangr::SigIsCollectResult, this, &ActionDetailWidget::OnIsCollectResult);

    m_pCommentWidget = new ActionCommentWidget(this);
    ui->horizontalLayoutAllComments->addWidget(m_pCommentWidget);
    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnHttpRequestFinished, m_pCommentWidget,
                &ActionCommentWidget::slotOnAddCommentFinished);
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnReceivedActionComment, m_pCommentWidget,
                &ActionCommentWidget::slotOnReceivedCommentData);
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadCommentReplierIconDone, m_pCommentWidget,
                &ActionCommentWidget::slotOnDownloadReplierIconDone);
        // Tells the section when each comment query has ended (answered, failed or aborted).
        connect(g_actupdatemgr, &CActUpdateMangr::sigUploadActionResponse, m_pCommentWidget,
                &ActionCommentWidget::slotOnRequestEnded);
    }
    connect(m_pCommentWidget, &ActionCommentWidget::sigOnReplyClicked, this, &ActionDetailWidget::slotOnReplyClicked);
    // The comment section is fixed to the height this widget has right now. Unlike You May Like's
    // width, it is not recomputed in resizeEvent.
    m_pCommentWidget->setFixedHeight(height());

    m_pYouMayLikeWidget = new ActionYouMayLikeWidget(this);
    m_pYouMayLikeWidget->setFixedWidth(youMayLikeWidth(width()));
    m_pYouMayLikeWidget->setObjectName(QStringLiteral("m_pActionYouMayLikeWidget"));
    ui->verticalLayoutYouMayLike->addWidget(m_pYouMayLikeWidget);
    if (g_actupdatemgr)
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, m_pYouMayLikeWidget,
                &ActionYouMayLikeWidget::slotOnItemDate);
    connect(m_pYouMayLikeWidget, &ActionYouMayLikeWidget::sigOnMoreClicked, this,
            &ActionDetailWidget::slotOnYouMayLikeWidgetMoreClicked);
    connect(m_pYouMayLikeWidget, &ActionYouMayLikeWidget::sigOnActionPreviewClicked, this,
            &ActionDetailWidget::slotOnActionPreviewClicked);

    if (g_actupdatemgr)
        connect(g_actupdatemgr, &CActUpdateMangr::sigOndownLoadImageDone, this,
                &ActionDetailWidget::slotOndownloadDescImageDone);

    // Both buttons start in the plain look, so the page shows no favourite or download state until
    // an action is set.
    ui->scrollAreaActionPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFavouredLook(false);
    setDownloadedLook(false);
}

// The library's resources are initialised before its style sheet is applied to this widget.
void ActionDetailWidget::setDefaultStyle()
{
    initActionLibResources();
    VEXWidget::setDefaultStyle(this, ActionLibStyle::pagesStyleSheet());
}

void ActionDetailWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    VEXWidget::paintEvent(this);
}

void ActionDetailWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pYouMayLikeWidget->setFixedWidth(youMayLikeWidth(width()));
}

// The steps run in this order so nothing of the previous action is left behind. The old player
// stops, the comment rows and the You May Like content are cleared, and a fresh player exists
// before SetItemData loads a video or picture into it; without a player, setVideoContent and
// updateActionDescImage do nothing. Only then are the new queries sent, and comments start again
// at page 1.
void ActionDetailWidget::slotOnActionPreviewClicked(ActItemData itemData)
{
    if (m_pVideoPlayer)
        m_pVideoPlayer->resetVideoPlayer();
    m_pCommentWidget->resetUI();
    m_pYouMayLikeWidget->resetUI();
    resetPlayer();
    SetItemData(itemData);
    update();
    m_pYouMayLikeWidget->requestForYouMayLikeAction(eGroupShowHottest, emActionType(itemData.actionSonType));
    m_pCommentWidget->requestActionComment(itemData.actionId, 1);
}

// Each call replaces the player: the old one is taken out of the layout if it is there, then
// deleted, and a new one is added.
void ActionDetailWidget::resetPlayer()
{
    if (m_pVideoPlayer) {
        if (ui->horizontalLayoutVideoPlayer->indexOf(m_pVideoPlayer) != -1)
            ui->horizontalLayoutVideoPlayer->removeWidget(m_pVideoPlayer);
        delete m_pVideoPlayer;
    }
    m_pVideoPlayer = new VEXVideoPlayer(this);
    // The preview pane's row is not stretched while the comments fill the scroll area.
    m_pVideoPlayer->setMinimumHeight(kPreviewMinHeight);
    ui->horizontalLayoutVideoPlayer->addWidget(m_pVideoPlayer);
    m_pVideoPlayer->show();
}

void ActionDetailWidget::SetItemData(const ActItemData& itemData)
{
    m_itemData = itemData;
    // Nothing of the previous action's state carries over: not favoured until an answer
    // about this action says so, and downloaded as the local records say now.
    setFavouredLook(false);
    ui->pbFavInDetail->setEnabled(true);
    updateDownloadLook();

    showPreviewImage();
    ui->labelActionTitle->setText(itemData.actionName);
    // ensurePolished makes the font reflect the style sheet before the text is measured. The elide
    // width is the text's width plus 2 pixels, capped at 350. A 200 pixel text therefore gets 202
    // and shows whole, while a 500 pixel text is cut to 350 pixels and ends with an ellipsis.
    ui->labelActionDes->ensurePolished();
    const QFontMetrics metrics(ui->labelActionDes->font());
    const int textWidth = metrics.horizontalAdvance(itemData.actionDesciber);
    ui->labelActionDes->setText(
        metrics.elidedText(itemData.actionDesciber, Qt::ElideRight, qMin(textWidth + 2, kMaxDescriptionWidth)));
    ui->labelActionDate->setText(itemData.actionDate);
    ui->labelActionByWho->setText(itemData.userName);
    ui->labelActionSize->setText(GetFormatSizeString(itemData.actionSize));
    ui->pbFavorNum->setText(QString::number(itemData.actionCollectTime));
    ui->pbDownloadNum->setText(QString::number(itemData.actionDownloadTime));
    ui->pbCommentNum->setText(QString::number(itemData.actionCommentTime));
    ui->labelActAllDes->setText(itemData.actionDesciber);

    // Answers are matched by action id, so the request id is not kept.
    if (g_actupdatemgr && g_actupdatemgr->GetUserID() != -1)
        g_actupdatemgr->QueryActFavour(g_actupdatemgr->GetUserID(), itemData.actionId);
    m_pYouMayLikeWidget->setCurrentItemData(itemData);
    // Either the video is loaded, or the description picture is shown; that picture is the local
    // file if it exists, otherwise the built-in display image.
    if (isVideoURLValid(itemData.actionVideoPath))
        setVideoContent();
    else
        updateActionDescImage();
}

void ActionDetailWidget::showPreviewImage()
{
    QLabel* label = ui->labelActionImage;
    const QString path = m_itemData.actionHeadUrl;
    // A path with no file name part, such as an empty string or one ending in a separator, gets
    // the default picture stretched to the label's size.
    if (QFileInfo(path).fileName().isEmpty()) {
        const QPixmap fallback(CConfigs::getLocalResPath(VEX_DEFAULT_IMAGE));
        label->setPixmap(fallback.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        return;
    }
    // A picture drawn for double density ("name@2x.png") is kept at twice the label's size.
    const QSize size = path.indexOf(QStringLiteral("@2x")) > 0 ? label->size() * 2 : label->size();
    label->setPixmap(QPixmap::fromImage(ServicePicture::read(path, size)));
}

bool ActionDetailWidget::isVideoURLValid(const QString& url)
{
    // Only web addresses reach the player: a reply must not make it open a local file or
    // another kind of source.
    const QUrl address(url, QUrl::TolerantMode);
    // isFetchableUrl decides which schemes pass.
    if (!address.isValid() || !isFetchableUrl(address)) {
        NelvotronLog::getInstance()->printError(QStringLiteral("Invalid Url: %1").arg(url));
        return false;
    }
    if (QFileInfo(url).suffix() != QLatin1String("mp4")) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Invalid video format: %1. Video format only support mp4.").arg(url));
        return false;
    }
    return true;
}

void ActionDetailWidget::setVideoContent()
{
    // The address is checked again here, and nothing happens when no player exists yet.
    if (m_pVideoPlayer && isVideoURLValid(m_itemData.actionVideoPath))
        m_pVideoPlayer->loadVideoFile(m_itemData.actionVideoPath);
}

void ActionDetailWidget::updateActionDescImage()
{
    if (!m_pVideoPlayer)
        return;
    // The client stores the picture under its own local name of the address.
    const QString address = m_itemData.actionImagePath;
    QString path = CConfigs::getFilePath(CConfigs::getLocalDetailedImageDir(), localFileNameForUrl(address));
    // The built-in display image is used while the address is empty or its file has not been
    // downloaded yet. slotOndownloadDescImageDone calls this again once the file arrives.
    if (address.isEmpty() || !QFileInfo(path).isFile())
        path = CConfigs::getLocalResPath(QStringLiteral("display%1%2").arg(QDir::separator()).arg(VEX_DISPLAY_IMAGE_1));
    m_pVideoPlayer->setImage(path);
}

void ActionDetailWidget::requestForDescriptionImage(ActItemData& itemData)
{
    // A download is requested only when the action has no playable video and has an image address.
    // The kept request id lets the done signal be matched.
    if (!g_actupdatemgr || isVideoURLValid(itemData.actionVideoPath) || itemData.actionImagePath.isEmpty())
        return;
    m_nDescImageRequestId =
        g_actupdatemgr->queryDownloadImage(itemData.actionImagePath, CConfigs::getLocalDetailedImageDir(), -1);
}

void ActionDetailWidget::slotOndownloadDescImageDone(int nRequestId)
{
    if (nRequestId != m_nDescImageRequestId)
        return;
    updateActionDescImage();
    // The id is cleared after the picture is shown, so a repeated done signal with the same id is
    // ignored.
    m_nDescImageRequestId = -1;
}

void ActionDetailWidget::SetUserLogIn(bool bLogin)
{
    // The flag itself is ignored: the favourite state of the current action is simply asked again
    // with the current user id.
    Q_UNUSED(bLogin);
    if (g_actupdatemgr)
        g_actupdatemgr->QueryActFavour(g_actupdatemgr->GetUserID(), m_itemData.actionId);
}

void ActionDetailWidget::OnIsCollectResult(int requestID, int nActionID, int nRet)
{
    Q_UNUSED(requestID);
    if (nActionID != m_itemData.actionId)
        return;
    // An answer of 1 means favoured. The button that OnCollection disabled is enabled again here.
    setFavouredLook(nRet == 1);
    updateDownloadLook();
    ui->pbFavInDetail->setEnabled(true);
    ui->pbFavInDetail->show();
    ui->pbDownloadInDetail->show();
}

void ActionDetailWidget::OnCollection()
{
    // When not logged in, the press ends after asking for a login; the user has to press again.
    if (!g_userinfo.m_bLogin) {
        ActionLibLogin::requestLogin();
        return;
    }
    if (!g_actupdatemgr)
        return;
    const int userId = g_actupdatemgr->GetUserID();
    // The request toggles the state the page currently shows.
    if (m_bFavoured)
        g_actupdatemgr->UnfavourAction(userId, m_itemData.actionId);
    else
        g_actupdatemgr->FavourAction(userId, m_itemData.actionId);
    // Until the answer about this action arrives.
    ui->pbFavInDetail->setEnabled(false);
}

void ActionDetailWidget::OnDownload()
{
    if (!g_actupdatemgr)
        return;
    // A user id of -1 is taken to mean no user is logged in.
    if (g_actupdatemgr->GetUserID() == -1) {
        ActionLibLogin::requestLogin();
        return;
    }
    // The look changes only when the download actually starts.
    if (ActionDownloadStart::start({m_itemData}, this))
        setDownloadedLook(true);
}

void ActionDetailWidget::OnBackBtnclicked()
{
    emit SigGoBack();
}

void ActionDetailWidget::slotOnYouMayLikeWidgetMoreClicked()
{
    // A resource of 1 leads to eGroupShowHottest; any other value leads to eGroupOfficialHottest.
    // The action's son type goes along in both cases.
    const emActionGroup group = m_itemData.actionResource == 1 ? eGroupShowHottest : eGroupOfficialHottest;
    emit sigOnDetailedWidgetMoreClicked(group, emActionType(m_itemData.actionSonType));
}

void ActionDetailWidget::slotOnReplyClicked()
{
    // Scrolls so the comment container's top-left corner is visible, with 50 pixels of margin on
    // each side.
    ui->scrollAreaActionPreview->ensureVisible(ui->frameCommentContainer->x(), ui->frameCommentContainer->y(), 50, 50);
}

void ActionDetailWidget::requestForYouMayLikeAction(emActionGroup eGroup, emActionType eType)
{
    if (m_pYouMayLikeWidget)
        m_pYouMayLikeWidget->requestForYouMayLikeAction(eGroup, eType);
}

// Each part is reset only if it exists; the player itself is kept, not rebuilt.
void ActionDetailWidget::resetUI()
{
    if (m_pVideoPlayer)
        m_pVideoPlayer->resetVideoPlayer();
    if (m_pCommentWidget)
        m_pCommentWidget->resetUI();
    if (m_pYouMayLikeWidget)
        m_pYouMayLikeWidget->resetUI();
}

void ActionDetailWidget::setFavouredLook(bool favoured)
{
    // m_bFavoured is what OnCollection reads to choose between favouring and unfavouring.
    m_bFavoured = favoured;
    ui->pbFavInDetail->setStyleSheet(favoured ? ActionHoverButtons::favouredStyle()
                                              : ActionHoverButtons::notFavouredStyle());
}

void ActionDetailWidget::updateDownloadLook()
{
    // A download that has started counts as the rows count it: the client refuses it again.
    setDownloadedLook(ActionHoverButtons::isDownloadedOrDownloading(m_itemData));
}

void ActionDetailWidget::setDownloadedLook(bool downloaded)
{
    // This only changes the style sheet; it keeps no state of its own.
    ui->pbDownloadInDetail->setStyleSheet(downloaded ? kDownloadedStyle : kDownloadStyle);
}
