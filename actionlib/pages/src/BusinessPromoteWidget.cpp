#include "BusinessPromoteWidget.h"

#include "ActUpdateMangr.h"
#include "ActionLibResources.h"
#include "ActionRowRoles.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "NelvotronLog.h"
#include "PromotionRecords.h"
#include "UserRankItemDelegate.h"
#include "VEXWidget.h"
#include "ui_BusinessPromoteWidget.h"
#include "ServicePicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPixmap>
#include <QTableWidgetItem>

BusinessPromoteWidget::BusinessPromoteWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::BusinessPromoteWidget)
{
    m_ui->setupUi(this);
    setupWidget();
    initWidget();
    setDefaultStyle();
}

BusinessPromoteWidget::~BusinessPromoteWidget()
{
    delete m_ui;
}

void BusinessPromoteWidget::setupWidget()
{
    QTableWidget* table = m_ui->tableWidgetRankList;
    m_pRankDelegate = new UserRankItemDelegate(table);
    connect(m_pRankDelegate, &UserRankItemDelegate::sigOnActionDetailedClicked, this,
            &BusinessPromoteWidget::slotOnDetailedActionPreviewClicked);
    table->setItemDelegate(m_pRankDelegate);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    // The delegate sees mouse moves only with tracking on (the pointing hand over links).
    table->setMouseTracking(true);

    m_ui->textEditDescription->setReadOnly(true);
    m_ui->textEditDescription->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(m_ui->pbGoBack, &QPushButton::clicked, this, &BusinessPromoteWidget::sigOnGoBackClicked);
    connect(m_ui->pbJoinIn, &QPushButton::clicked, this, &BusinessPromoteWidget::slotOnJoinInClicked);
}

void BusinessPromoteWidget::initWidget()
{
    m_ui->labelImage->setScaledContents(true);
    // The picture is scaled to the width the page gives it; its own width must not hold the
    // page wider.
    m_ui->labelImage->setSizePolicy(QSizePolicy::Ignored, m_ui->labelImage->sizePolicy().verticalPolicy());
    m_ui->tableWidgetRankList->setColumnCount(1);
    m_ui->textEditDescription->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
}

void BusinessPromoteWidget::setDefaultStyle()
{
    initActionLibResources();
    QFile file(ActionLibStyle::pagesStyleSheet());
    if (!file.open(QIODevice::ReadOnly))
        return;
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

int BusinessPromoteWidget::requestRankActionList()
{
    // Without a client nothing could refill the ranking: it is left as it is.
    if (!m_pPromoteData || !g_actupdatemgr)
        return -1;
    m_pPromoteData->clearRankActionList();
    return g_actupdatemgr->queryRankActionData(-1, m_pPromoteData->schemeId);
}

void BusinessPromoteWidget::slotUpdateData(BusinessPromoteData* pData)
{
    if (!pData)
        return;
    // The client announces every scheme whose ranking arrives; the page follows only the
    // scheme the main window opened it for.
    if (g_actupdatemgr && sender() == g_actupdatemgr && pData != m_pPromoteData)
        return;
    showScheme(pData);
}

void BusinessPromoteWidget::showScheme(BusinessPromoteData* pData)
{
    m_pPromoteData = pData;
    resetUI();
    setCoverImage(pData->detailedImage);
    // The service's text is shown as it is, never interpreted as markup.
    m_ui->textEditDescription->setPlainText(pData->schemeContent);
    for (int i = 0; i < pData->rankActionList.size(); ++i) {
        pData->rankActionList[i].rankOrder = i + 1;
        addItem(pData->rankActionList.at(i));
    }
}

void BusinessPromoteWidget::resetUI()
{
    m_ui->tableWidgetRankList->clearContents();
    m_ui->tableWidgetRankList->setRowCount(0);
    m_ui->textEditDescription->clear();
}

void BusinessPromoteWidget::addItem(const UserRankItem& item)
{
    QTableWidget* table = m_ui->tableWidgetRankList;
    if (table->rowCount() >= kShownRankRows)
        return;
    const int row = table->rowCount();
    table->insertRow(row);
    auto* cell = new QTableWidgetItem;
    cell->setData(ActionRow::MarkerRole, ActionRow::downloadMarker());
    cell->setData(ActionRow::RankRole, QVariant::fromValue(item));
    table->setItem(row, 0, cell);
    table->resizeRowToContents(row);
    table->resizeColumnToContents(0);
}

void BusinessPromoteWidget::setCoverImage(const QString& path)
{
    QString picture = path;
    if (picture.isEmpty() || !QFileInfo::exists(picture))
        picture = CConfigs::getLocalResPath(QStringLiteral("display") + QDir::separator() + VEX_DISPLAY_IMAGE_1);
    const QPixmap pixmap = QPixmap::fromImage(ServicePicture::read(picture));
    if (pixmap.isNull()) {
        NelvotronLog::getInstance()->printError(QStringLiteral("Failed to load image file %1").arg(picture));
        return;
    }
    m_ui->labelImage->setPixmap(pixmap);
}

void BusinessPromoteWidget::slotOnJoinInClicked()
{
    if (m_pPromoteData)
        emit sigOnActionUpload(m_pPromoteData->schemeId);
}

void BusinessPromoteWidget::slotOnDetailedActionPreviewClicked(ActItemData item)
{
    emit sigDetailedActionPreviewClicked(kPageId, item);
}

void BusinessPromoteWidget::paintEvent(QPaintEvent* event)
{
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}

void BusinessPromoteWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A cap the layout fills, not a fixed width: a fixed width is also a minimum, so a page
    // once shown wide could never narrow again, nor the window that holds it.
    const int contentWidth = int(width() * 0.8);
    m_ui->tableWidgetRankList->setMaximumWidth(contentWidth);
    m_ui->textEditDescription->setMaximumWidth(contentWidth);
    m_ui->labelImage->setMaximumWidth(contentWidth);
}
