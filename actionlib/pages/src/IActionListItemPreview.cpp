/*
 * A table of actions with three columns. The first holds check boxes and is hidden by default. The
 * second holds the action cell, which DownLoadItemDelegate paints from the ActItemData stored in
 * its item. Two shared hover buttons are placed over the third. Entering a cell highlights that
 * row through BackgroundRole, which the delegate paints, moves the buttons onto the row and
 * records the row's action before re-emitting sigCellEntered. Leaving the table clears the
 * highlight and hides the buttons. Owners style and connect the two buttons; onFirstBtn and
 * onSecondBtn do nothing here.
 */
#include "IActionListItemPreview.h"

#include "ActionPreviewTable.h"
#include "ActionRowRoles.h"
#include "DownLoadItemDelegate.h"
#include "ListConstants.h"
#include "ui_ActionListItemPreview.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {
constexpr int kCheckColumn = 0;
constexpr int kActionColumn = 1;
constexpr int kButtonColumn = 2;
constexpr int kButtonWidth = 18;
constexpr int kButtonHeight = 17;

QCheckBox* checkBoxOf(QTableWidget* table, int row)
{
    return qobject_cast<QCheckBox*>(table->cellWidget(row, kCheckColumn));
}
} // namespace

IActionListItemPreview::IActionListItemPreview(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_ActionListItemPreview)
{
    registerActItemDataMetaType();
    ui->setupUi(this);
    m_pTableWidget = ui->tableWidgetPreview;

    // The table is the delegate's parent, so the table owns it.
    m_pItemDelegate = new DownLoadItemDelegate(m_pTableWidget);
    connect(m_pItemDelegate, &DownLoadItemDelegate::SigActionPreviewClicked, this,
            &IActionListItemPreview::SigActionPreviewClicked);
    // Thumbnail presses and comment-icon presses both go out as SigActionPreviewClicked.
    connect(m_pItemDelegate, &DownLoadItemDelegate::sigOnActionCommentIconClicked, this,
            &IActionListItemPreview::SigActionPreviewClicked);

    QTableWidget* table = m_pTableWidget;
    ActionRow::setUpRowTable(table, m_pItemDelegate);
    // The filter catches the table's leave events to end the hover state.
    table->installEventFilter(this);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setColumnCount(3);
    // The style's minimum section width (from its font) would widen the 26-pixel check-box
    // column that owners set.
    table->horizontalHeader()->setMinimumSectionSize(0);
    table->setColumnWidth(kCheckColumn, 26);
    // A starting width only; fitActionColumn replaces it as rows are added or the widget resizes.
    table->setColumnWidth(kActionColumn, int(float(table->width()) * 0.5f) + 68);
    table->setColumnWidth(kButtonColumn, 57);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnHidden(kCheckColumn, true);

    connect(table, &QTableWidget::cellEntered, this, &IActionListItemPreview::OnCellEntered);

    m_pFirstBtn = new QPushButton(table);
    m_pSecondBtn = new QPushButton(table);
    m_pFirstBtn->hide();
    m_pSecondBtn->hide();
    connect(m_pFirstBtn, &QPushButton::clicked, this, &IActionListItemPreview::onFirstBtn);
    connect(m_pSecondBtn, &QPushButton::clicked, this, &IActionListItemPreview::onSecondBtn);
}

IActionListItemPreview::~IActionListItemPreview()
{
    delete ui;
}

void IActionListItemPreview::addItemData(ActItemData itemData)
{
    ActionPreviewTable* table = m_pTableWidget;
    if (!table)
        return;
    const int row = table->rowCount();
    table->appendRow();

    // Each column gets an item so that setItemBackground can colour the whole row.
    table->setItem(row, kCheckColumn, new QTableWidgetItem);
    auto* check = new QCheckBox(table);
    table->setCellWidget(row, kCheckColumn, check);
    connect(check, &QCheckBox::clicked, this, &IActionListItemPreview::sigCheckBoxClicked);

    auto* actionItem = new QTableWidgetItem;
    // The marker makes ActionRow, and so the delegate, treat this cell as an action row.
    actionItem->setData(ActionRow::MarkerRole, ActionRow::downloadMarker());
    actionItem->setData(ActionRow::ActionRole, QVariant::fromValue(itemData));
    table->setItem(row, kActionColumn, actionItem);
    // OnCellEntered places the hover buttons from this item's rectangle and returns early without
    // it.
    table->setItem(row, kButtonColumn, new QTableWidgetItem);

    table->resizeRowToContents(row);
    fitActionColumn();
}

void IActionListItemPreview::fitActionColumn()
{
    QTableWidget* table = m_pTableWidget;
    const int last = table->rowCount() - 1;
    // With no rows there is no action row to ask, so Qt's own sizing is used.
    if (last < 0) {
        table->resizeColumnToContents(kActionColumn);
        return;
    }
    // Every action row asks the same width, the one the list's width gives, so one row
    // answers for all: QTableView::resizeColumnToContents would ask up to a thousand rows
    // for each row added.
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    // The last row's index is enough; only that index reaches the delegate's sizeHint.
    table->setColumnWidth(kActionColumn,
                          m_pItemDelegate->sizeHint(option, table->model()->index(last, kActionColumn)).width());
}

bool IActionListItemPreview::holdsAction(int actionId) const
{
    // A linear scan that decodes each row's ActItemData; it returns false for an empty table.
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
        const QTableWidgetItem* item = m_pTableWidget->item(row, kActionColumn);
        if (item && item->data(ActionRow::ActionRole).value<ActItemData>().actionId == actionId)
            return true;
    }
    return false;
}

void IActionListItemPreview::ClearItems()
{
    m_pTableWidget->clear();
    m_pTableWidget->setRowCount(0);
    m_pFirstBtn->hide();
    m_pSecondBtn->hide();
    // Resetting the hover row means the next entry into row 0 is not mistaken for the same row.
    m_nHoveredRow = -1;
}

void IActionListItemPreview::setCheckVisual(bool visible)
{
    m_pTableWidget->setColumnHidden(kCheckColumn, !visible);
}

bool IActionListItemPreview::isAllCheck()
{
    // Rows without a check box are skipped, so an empty table counts as all checked.
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
        const QCheckBox* check = checkBoxOf(m_pTableWidget, row);
        if (check && !check->isChecked())
            return false;
    }
    return true;
}

void IActionListItemPreview::setAllCheckStatus(bool checked)
{
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
        if (QCheckBox* check = checkBoxOf(m_pTableWidget, row))
            check->setChecked(checked);
    }
}

ActItemData IActionListItemPreview::getCurItemData() const
{
    return m_curItemData;
}

QTableWidget* IActionListItemPreview::GetTableWidget()
{
    return m_pTableWidget;
}

DownLoadItemDelegate* IActionListItemPreview::getItemDelegate() const
{
    return m_pItemDelegate;
}

QPushButton* IActionListItemPreview::getFirstBtn() const
{
    return m_pFirstBtn;
}

QPushButton* IActionListItemPreview::getSecondBtn() const
{
    return m_pSecondBtn;
}

void IActionListItemPreview::setItemBackground(const int& row, const QColor& color)
{
    // Sets every column's item, so the delegate and the other cells share one colour.
    for (int column = 0; column < m_pTableWidget->columnCount(); ++column) {
        if (QTableWidgetItem* item = m_pTableWidget->item(row, column))
            item->setData(Qt::BackgroundRole, QBrush(color));
    }
}

void IActionListItemPreview::OnCellEntered(int row, int column)
{
    // Repeated entries into the same row do nothing, so sigCellEntered (and HomePageItemPreview's
    // favourite query) fires once per row.
    if (row == m_nHoveredRow)
        return;
    if (m_nHoveredRow >= 0)
        setItemBackground(m_nHoveredRow, Constants::COLOR_ITEM_HOVER_CLEAR);
    setItemBackground(row, Constants::COLOR_ITEM_HOVER);
    m_nHoveredRow = row;

    QTableWidgetItem* buttonCell = m_pTableWidget->item(row, kButtonColumn);
    if (!buttonCell || !m_pFirstBtn || !m_pSecondBtn)
        return;
    const QRect cell = m_pTableWidget->visualItemRect(buttonCell);
    // Example: a 76-pixel row gives (76 - 17) / 2 = 29 pixels above the buttons.
    const int top = cell.top() + (cell.height() - kButtonHeight) / 2;
    // The first button sits 8 pixels in and the second 34 pixels in, leaving 8 pixels between two
    // 18-pixel buttons.
    m_pFirstBtn->setGeometry(cell.left() + 8, top, kButtonWidth, kButtonHeight);
    m_secondBtnPos = QPoint(cell.left() + 34, top);
    m_pSecondBtn->setGeometry(QRect(m_secondBtnPos, QSize(kButtonWidth, kButtonHeight)));

    // Recorded before the signal, so getCurItemData returns this row's action to its handlers.
    if (QTableWidgetItem* actionItem = m_pTableWidget->item(row, kActionColumn))
        m_curItemData = actionItem->data(ActionRow::ActionRole).value<ActItemData>();
    emit sigCellEntered(row, column);
}

void IActionListItemPreview::onFirstBtn()
{
}

void IActionListItemPreview::onSecondBtn()
{
}

bool IActionListItemPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pTableWidget)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
        if (m_nHoveredRow >= 0)
            setItemBackground(m_nHoveredRow, Constants::COLOR_ITEM_HOVER_CLEAR);
        m_nHoveredRow = -1;
        m_pFirstBtn->hide();
        m_pSecondBtn->hide();
        // Leave events on the table are consumed after resetting the hover state.
        return true;
    }
    // All other table events pass on to the table.
    return false;
}

void IActionListItemPreview::resizeEvent(QResizeEvent* event)
{
    // The rows' width hint follows the list's width.
    fitActionColumn();
    QWidget::resizeEvent(event);
}
