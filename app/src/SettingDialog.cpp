/*
 * A frameless, modal preferences dialog: a hidden list indexes a stacked page area that holds only
 * the language page. Save writes that page to the path given at construction and closes; Cancel
 * and the title bar's close only close. A left-button drag on the dialog moves it, since it has no
 * system frame.
 */
#include "SettingDialog.h"

#include "CFilesSaveAsUI.h"
#include "CMessageBox.h"
#include "LanguageSettingWidget.h"
#include "MyTitleBar.h"
#include "ShellResources.h"
#include "ui_dialogsetting.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOption>

namespace {
// Marks that no left press on the dialog has started a drag.
const QPoint kNoDrag(-1, -1);
}

SettingDialog::SettingDialog(const QString& settingsPath, QWidget* parent)
    : QDialog(parent),
      ui(new Ui_dialogsetting),
      m_strSettingsPath(settingsPath)
{
    // The resources are registered before the style sheet, because the sheet is read from a
    // resource path.
    initShellResources();
    // The style sheet before any child: made inside the main window, the dialog already
    // wears its style-sheet style, and children polished before the dialog's own sheet
    // came would keep the window's rules alone (black radio texts on the dark page).
    setDefaultStyle();
    ui->setupUi(this);
    setModal(true);
    // Without a system frame, paintEvent draws the dialog and the mouse handlers move it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);

    // Creates the list that the constructor hides below.
    initUI();

    m_dragOffset = kNoDrag;
    ui->myTitleBar->setMinimumHeight(45);
    ui->myTitleBar->setLayoutMargins(10, 0, 10, 10);
    ui->myTitleBar->getTitleLabel()->setText(tr("Preferences"));
    resize(350, 450);
    // The list has a single item, so it is hidden and the stack stays on its first page, the
    // language page.
    m_pListWidget->hide();
}

SettingDialog::~SettingDialog()
{
    delete ui;
}

void SettingDialog::initUI()
{
    // Parented to the dialog here and placed in the centre layout at the end of initUI.
    m_pListWidget = new QListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("m_plistWidget"));
    m_pListWidget->setFrameShape(QFrame::NoFrame);
    m_pListWidget->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_pStackWidget = new QStackedWidget(this);
    m_pStackWidget->setObjectName(QStringLiteral("m_pStackWidget"));

    connect(ui->myTitleBar, &MyTitleBar::sigClose, this, &QDialog::close);
    connect(ui->pbSettingConform, &QPushButton::clicked, this, &SettingDialog::slotOnClickedSave);
    connect(ui->pbSettingCancel, &QPushButton::clicked, this, &SettingDialog::slotOnClickedCancel);
    connect(m_pListWidget, &QListWidget::itemClicked, this, &SettingDialog::slotItemClicked);

    initStackedWidget();
    ui->horizontalLayoutCenter->addWidget(m_pListWidget, 0);
    ui->horizontalLayoutCenter->addWidget(m_pStackWidget, 1);
}

void SettingDialog::initStackedWidget()
{
    m_pLanguageWidget = new LanguageSettingWidget(m_pStackWidget);
    // Each list item keeps its page's stack index in UserRole, and slotItemClicked reads it back.
    // The language page, as the stack's first widget, gets index 0.
    const int index = m_pStackWidget->addWidget(m_pLanguageWidget);
    auto* item = new QListWidgetItem(tr("Language"));
    item->setData(Qt::UserRole, index);
    m_pListWidget->addItem(item);
}

void SettingDialog::setDefaultStyle()
{
    // Without its style sheet the dialog stays unstyled.
    applyShellStyleSheet(this, QStringLiteral(":/res/qss/nelvoSettingDialogDefault.qss"));
}

// The language page is the only page, so loading and writing all settings is just its own load and
// save.
void SettingDialog::loadAllSettingFromFile(const QString& path)
{
    m_pLanguageWidget->loadFromFile(path);
}

void SettingDialog::writeAllSettingToFile(const QString& path)
{
    m_pLanguageWidget->saveToFile(path);
}

void SettingDialog::slotItemClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    m_pStackWidget->setCurrentIndex(item->data(Qt::UserRole).toInt());
}

void SettingDialog::slotOnClickedSave()
{
    QString reason;
    // Uses the path given to the constructor. On failure, reason holds the page's explanation,
    // which is shown after the general message.
    if (!m_pLanguageWidget->saveToFile(m_strSettingsPath, &reason)) {
        // The dialog stays open with the choice, so that the user can try again or cancel.
        CMessageBox::warning(nullptr, tr("Notice"),
                             CFilesSaveAsUI::withReason(tr("The preference settings could not be saved."), reason),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // The notice is modal, so the dialog closes only after the user dismisses it.
    displayNotice();
    close();
}

void SettingDialog::slotOnClickedCancel()
{
    close();
}

void SettingDialog::slotOnClickedClosed()
{
    close();
}

void SettingDialog::displayNotice()
{
    CMessageBox::information(nullptr, tr("Notice"),
                             tr("The current preference settings will come into effect  in the next start-up."),
                             QMessageBox::Ok, QMessageBox::NoButton);
}

// --- moving the frameless dialog ----------------------------------------------------------

void SettingDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The pointer's offset from the frame's top-left corner. A press at (500, 300) with the
        // frame at (450, 280) gives (50, 20), and a move to (600, 400) then puts the frame at
        // (550, 380).
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void SettingDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        // A move with the left button held but no press seen by the dialog (a child took it)
        // leaves the dialog in place, since the offset is still kNoDrag.
        if (m_dragOffset != kNoDrag)
            move(event->globalPos() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void SettingDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Ends the drag, so later moves need a new press.
        m_dragOffset = kNoDrag;
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void SettingDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Lets the style sheet draw the dialog's own background and border, which the translucent,
    // frameless window has nowhere else.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
