/*
 * Home page of the action library: a cover flow of pictures above three action rows (latest,
 * hottest, comments). The constructor fills the flow with the default slides of the display folder
 * and adds the latest row. Staged one-shot timers handled in timerEvent then create the other two
 * rows one after the other, and UpdatePreviewItemList reloads them in the same staggered order.
 * Banners arrive through slotOnAddRecommendAction and are kept in m_banners, sorted by
 * recommendOrder; they replace the flow's slides only once every banner picture exists on disk, so
 * a clicked slide index maps back to m_banners. A QTimer turns the flow while the page is visible.
 */
#include "ActionLibWidget.h"

#include "ActUpdateMangr.h"
#include "ActionLibResources.h"
#include "CActionLibDataPool.h"
#include "CMessageBox.h"
#include "CommonConstants.h"
#include "GlobalConfig.h"
#include "HomePageItemPreview.h"
#include "NelvotronLog.h"
#include "PictureFlow.h"
#include "PromotionRecords.h"
#include "RecommendActItemData.h"
#include "VEXLogin.h"
#include "VEXWidget.h"
#include "ui_ActionLibWidget.h"
#include "ServicePicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The banner's forward type that leads to the promotion page.
constexpr int kForwardToPromotion = 4;

// The folder of the default slides and of the default promotion picture.
QString displayFolder()
{
    // This is one level above the executable's folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../res/display");
}

int zoneCode()
{
    // A zone code that is not a number gives 0.
    return g_userinfo.m_ZoneCode.toInt();
}

} // namespace

ActionLibWidget::ActionLibWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_ActionLibWidget)
{
    initActionLibResources();
    registerActItemDataMetaType();
    ui->setupUi(this);
    NelvotronLog::getInstance()->printInfo(QStringLiteral("action lib constructor"));

    // These sizes hold only until the first resize; resizeEvent then scales the flow and its
    // slides to the page height.
    m_pFlow = new PictureFlow(this);
    m_pFlow->setFixedHeight(325);
    m_pFlow->setSlideSize(QSize(454, 243));
    m_pFlow->setBackgroundColor(QColor(QStringLiteral("#404040")));
    m_pFlow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui->coverflowVL->addWidget(m_pFlow);
    connect(m_pFlow, &PictureFlow::sigCenterImageClicked, this, &ActionLibWidget::slotOnCenterImageClicked);

    // Without the sheet the page has no sheet of its own.
    VEXWidget::setDefaultStyle(this, ActionLibStyle::pagesStyleSheet());

    loadDefaultSlides();

    // The latest row asks for its first page at once; the others follow a second apart.
    m_pLatestRow = makeRow(eGroupOfficialLatest, tr("Latest"));
    m_pLatestRow->setFixedHeight(rowHeight(false));
    ui->verticalLayoutLatest->addWidget(m_pLatestRow);
    // The id is kept so that timerEvent can tell this stage from the others.
    m_nFirstRowTimer = startTimer(m_nStageInterval);
}

ActionLibWidget::~ActionLibWidget()
{
    stopChangedFlowImageTimer();
    // Banner items passed to slotOnAddRecommendAction are deleted together with the page.
    qDeleteAll(m_banners);
    m_banners.clear();
    // The slide timer has no parent, so it is deleted here.
    delete m_pSlideTimer;
    delete ui;
}

HomePageItemPreview* ActionLibWidget::makeRow(emActionGroup group, const QString& title)
{
    // The row is created without a parent; adding it to one of the form's layouts gives it the
    // page as parent.
    auto* row = new HomePageItemPreview(group, nullptr);
    connect(row, &HomePageItemPreview::SigMoreBtnClicked, this, &ActionLibWidget::SigMoreBtnClicked);
    connect(row, &HomePageItemPreview::SigActionPreviewClicked, this, &ActionLibWidget::SigActionPreviewClicked);
    row->SetTitle(title);
    return row;
}

int ActionLibWidget::rowHeight(bool capped) const
{
    // For example, an 800 px page gives rows 488 px tall. The capped form, used only by
    // resizeEvent, limits rows to 550 px, which starts at a page height of about 902 px.
    const int height = int(0.61f * float(this->height()));
    return capped ? qMin(height, 550) : height;
}

QStringList ActionLibWidget::defaultSlideFiles(const QString& folder)
{
    QStringList paths;
    // Hidden files are included and symbolic links are left out, and the names are sorted
    // case-insensitively, so the slides appear in alphabetical order.
    const QFileInfoList files = QDir(QDir::toNativeSeparators(folder))
                                    .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files)
        paths << file.absoluteFilePath();
    return paths;
}

void ActionLibWidget::loadDefaultSlides()
{
    for (const QString& path : defaultSlideFiles(displayFolder())) {
        QImage image;
        // Files that are not loadable images are skipped.
        if (image.load(path))
            m_pFlow->addSlide(image);
    }
    // The middle slide is centred: with 5 slides the centre index is 2, and with none it is 0.
    m_pFlow->setCenterIndex(m_pFlow->slideCount() / 2);
}

void ActionLibWidget::requestRecommendActionList()
{
    if (!g_actupdatemgr)
        return;
    const QString language = getUserLanguage();
    QString code;
    // Any language other than Chinese or English sends an empty code.
    if (language == LANGUAGE_CHINESE_POSTFIX)
        code = QStringLiteral("CN");
    else if (language == LANGUAGE_ENGLISH_POSTFIX)
        code = QStringLiteral("EN");
    g_actupdatemgr->QueryRecommendList(3, zoneCode(), -1, code);
}

void ActionLibWidget::requestBusinessPromoteList()
{
    if (g_actupdatemgr)
        g_actupdatemgr->queryBusinessPromoteData(-1);
}

void ActionLibWidget::stopStagedTimer(int& id)
{
    // An id of 0 means no timer is running. The field is reset so that a later event can no longer
    // match a stage that is finished.
    if (id != 0)
        QObject::killTimer(id);
    id = 0;
}

void ActionLibWidget::UpdatePreviewItemList()
{
    if (!m_pLatestRow)
        return;
    // A reload still under way starts again: its pending steps would otherwise tick on
    // unseen and reload the other rows out of turn.
    stopStagedTimer(m_nSecondUpdateTimer);
    stopStagedTimer(m_nThirdUpdateTimer);
    // The latest row reloads at once, and the second stage then chains the third.
    m_pLatestRow->UpdateActionListItems(m_pLatestRow->currentType());
    m_nSecondUpdateTimer = startTimer(m_nStageInterval);
}

void ActionLibWidget::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    // Stopped stages hold 0, so an id of 0 would match all of them; returning here keeps such an
    // event from running any stage.
    if (id == 0)
        return;
    if (id == m_nFirstRowTimer) {
        stopStagedTimer(m_nFirstRowTimer);
        m_pHottestRow = makeRow(eGroupOfficialHottest, tr("Hottest"));
        m_pHottestRow->setFixedHeight(rowHeight(false));
        // Starting the next stage here chains the comments row after the hottest row.
        m_nSecondRowTimer = startTimer(m_nStageInterval);
        ui->verticalLayoutHotest->addWidget(m_pHottestRow);
    } else if (id == m_nSecondRowTimer) {
        stopStagedTimer(m_nSecondRowTimer);
        m_pCommentsRow = makeRow(eGroupOfficialComments, tr("Comments"));
        m_pCommentsRow->setFixedHeight(rowHeight(false));
        ui->verticalLayoutComments->addWidget(m_pCommentsRow);
    } else if (id == m_nSecondUpdateTimer) {
        // The third stage is started here, so the comments row reloads one interval after the
        // hottest row.
        m_nThirdUpdateTimer = startTimer(m_nStageInterval);
        stopStagedTimer(m_nSecondUpdateTimer);
        // A reload can come before the staged creation has made this row, so a missing row is
        // skipped.
        if (m_pHottestRow)
            m_pHottestRow->UpdateActionListItems(m_pHottestRow->currentType());
    } else if (id == m_nThirdUpdateTimer) {
        stopStagedTimer(m_nThirdUpdateTimer);
        if (m_pCommentsRow)
            m_pCommentsRow->UpdateActionListItems(m_pCommentsRow->currentType());
    }
}

void ActionLibWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const float height = float(this->height());
    if (m_pFlow) {
        // For example, a 1000 px page gets a 320 px flow. Slides take a quarter of the flow's
        // width and three quarters of its height.
        m_pFlow->setFixedHeight(int(0.32f * height));
        m_pFlow->setSlideSize(QSize(int(0.25f * float(m_pFlow->width())), int(0.75f * float(m_pFlow->height()))));
    }
    // Rows that do not exist yet are skipped; they get the uncapped height when they are created.
    for (HomePageItemPreview* row : {m_pLatestRow, m_pHottestRow, m_pCommentsRow}) {
        if (row)
            row->setFixedHeight(rowHeight(true));
    }
}

// --- banners -----------------------------------------------------------------------------------

void ActionLibWidget::slotOnAddRecommendAction(RecommendActItemData* pRecommendItem)
{
    if (!pRecommendItem || !m_pFlow)
        return;
    addBanner(pRecommendItem);
    rebuildBanner();
}

void ActionLibWidget::addBanner(RecommendActItemData* banner)
{
    // An item sent again is ignored, so it never has two slides.
    if (m_banners.contains(banner))
        return;
    // Before the first smaller order: equal orders keep the order of arrival.
    int at = 0;
    // The list runs from the highest order to the lowest, and null entries are stepped over. For
    // example, with orders [5, 3, 3], a new item of order 4 goes at index 1 and a new item of
    // order 3 goes at the end.
    while (at < m_banners.size() && (!m_banners.at(at) || m_banners.at(at)->recommendOrder >= banner->recommendOrder))
        ++at;
    m_banners.insert(at, banner);
}

void ActionLibWidget::rebuildBanner()
{
    // Until every banner's picture is stored the cover flow keeps what it shows.
    for (const RecommendActItemData* banner : qAsConst(m_banners)) {
        if (banner && !QFile::exists(banner->image))
            return;
    }
    // This is the same lock the turning slot takes, so the flow is never turned while it is half
    // rebuilt.
    QMutexLocker lock(&m_bannerLock);
    m_pFlow->clear();
    for (const RecommendActItemData* banner : qAsConst(m_banners)) {
        if (!banner || !QFile::exists(banner->image))
            continue;
        const QImage image = ServicePicture::read(banner->image);
        if (image.isNull()) {
            NelvotronLog::getInstance()->printError(QStringLiteral("Failed to load image file %1").arg(banner->image));
            // An unreadable picture ends the rebuild with only the slides added before it, and the
            // centre is not reset.
            return;
        }
        NelvotronLog::getInstance()->printDebug(QStringLiteral("Add slide %1").arg(m_pFlow->slideCount()));
        m_pFlow->addSlide(image);
    }
    m_pFlow->setCenterIndex(m_pFlow->slideCount() / 2);
}

void ActionLibWidget::slotOnCenterImageClicked()
{
    // Slides are added in m_banners order, so the centre slide's index is used as an index into
    // m_banners.
    slotOnFlowCoverClicked(m_pFlow->getLatestCenterPictureIndex());
}

void ActionLibWidget::slotOnFlowCoverClicked(int nFlowCoverId)
{
    // An index of -1, or one past the banners (for example, from the default slides), is logged
    // and ignored.
    if (nFlowCoverId < 0 || nFlowCoverId >= m_banners.size()) {
        NelvotronLog::getInstance()->printError(QStringLiteral("Flow image index %1 doesn't exist").arg(nFlowCoverId));
        return;
    }
    RecommendActItemData* banner = m_banners.at(nFlowCoverId);
    if (!banner) {
        NelvotronLog::getInstance()->printError(QStringLiteral("NULL pointer when get recommend item"));
        return;
    }
    // Forward type 4 opens the promotion of the data pool instead of handing the banner on.
    if (banner->recommendForwardType == kForwardToPromotion)
        slotOnClickPopUpPage();
    else
        emit sigRecommendImageClicked(banner);
}

// --- turning -----------------------------------------------------------------------------------

void ActionLibWidget::slotOnChangedFlowCoverImageTimerTimeOut()
{
    QMutexLocker lock(&m_bannerLock);
    // An empty flow has nothing to turn.
    if (!m_pFlow || m_pFlow->slideCount() < 1)
        return;
    // Any other direction leaves the flow where it is.
    switch (m_pFlow->getPictureFlowDirection()) {
    case eFlowDirectionNext:
        m_pFlow->showNext();
        break;
    case eFlowDirectionPrevious:
        m_pFlow->showPrevious();
        break;
    default:
        break;
    }
}

void ActionLibWidget::startChangedFlowImageTimer()
{
    // The timer is created at the first show.
    if (!m_pSlideTimer) {
        m_pSlideTimer = new QTimer;
        m_pSlideTimer->setInterval(kSlideIntervalMs);
        connect(m_pSlideTimer, &QTimer::timeout, this, &ActionLibWidget::slotOnChangedFlowCoverImageTimerTimeOut);
    }
    // The isActive check keeps a repeated show from restarting the interval.
    if (!m_pSlideTimer->isActive())
        m_pSlideTimer->start();
}

void ActionLibWidget::stopChangedFlowImageTimer()
{
    if (m_pSlideTimer && m_pSlideTimer->isActive())
        m_pSlideTimer->stop();
}

void ActionLibWidget::showEvent(QShowEvent* event)
{
    // The flow turns only while the page is visible; hideEvent stops it again.
    startChangedFlowImageTimer();
    QWidget::showEvent(event);
}

void ActionLibWidget::hideEvent(QHideEvent* event)
{
    stopChangedFlowImageTimer();
    QWidget::hideEvent(event);
}

// --- promotions --------------------------------------------------------------------------------

void ActionLibWidget::slotOnAddBusinessPromoteData(BusinessPromoteData* pPromoteItem)
{
    if (!pPromoteItem || !m_pFlow)
        return;
    CActionLibDataPool* pool = CActionLibDataPool::getInstance();
    // A promotion already in the pool is ignored, so no second picture signal is sent for it.
    if (pool->isBusinessPromoteItemExist(pPromoteItem))
        return;
    // The pool keeps the item; slotOnClickPopUpPage later opens the pool's first item.
    pool->addBusinessPromoteData(pPromoteItem);
    QString picture = pPromoteItem->coverImage;
    // A missing or empty cover path falls back to the default display picture.
    if (picture.isEmpty() || !QFile::exists(picture))
        picture = QDir::toNativeSeparators(displayFolder() + QLatin1Char('/') + VEX_DISPLAY_IMAGE_1);
    emit sigOnUpdatePopUpImage(picture);
}

void ActionLibWidget::slotOnClickPopUpPage()
{
    // Nothing is emitted while the pool has no promotion.
    if (BusinessPromoteData* first = CActionLibDataPool::getInstance()->getFirstBusinessPromoteItem())
        emit sigBusinessPromoteImageClicked(first);
}

void ActionLibWidget::OnDownLoadClicked(QString itemPath)
{
    CMessageBox::information(this, QStringLiteral("DownLoad"), itemPath, QMessageBox::Ok, QMessageBox::NoButton);
}

void ActionLibWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass does not paint its style-sheet background on its own; drawing PE_Widget
    // does that.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
