/*
 * The main window's title bar. Three exclusive tab buttons emit clickTab with the checked id, and
 * that id decides which tab icon shows its selected picture. Three small buttons emit close,
 * minimise and maximise-or-restore signals, and a login button emits SigLogin. Hovering any small
 * button swaps the picture layers on all three, and paintEvent lets the style sheet draw the bar.
 */
#include "TitleBar.h"

#include "ui_TitleBar.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

// For example, checking tbSync (id 2) picks row 2: the edit and library icons are plain, and the
// sync icon is the selected one.
const char* const kTabIcons[3][3] = {
    // tbEdit, tbActions, tbSync for the checked tab 0, 1, 2
    {":/res/images/icon_edit_sel.png", ":/res/images/icon_dzk.png", ":/res/images/icon_tb.png"},
    {":/res/images/icon_edit.png", ":/res/images/icon_dzk_sel.png", ":/res/images/icon_tb.png"},
    {":/res/images/icon_edit.png", ":/res/images/icon_dzk.png", ":/res/images/icon_tb_sel.png"},
};

// Faces of pbWin_Max, swapped by OnPbMaxClicked: this one after a restore, the restore face after
// a maximise.
const char* const kMaxButtonStyle =
    "QPushButton#pbWin_Max{border-image: url(:/res/images/icon_win_max_nor.png);}"
    "QPushButton#pbWin_Max:hover{border-image: url(:/res/images/icon_win_max_sel.png);}"
    "QPushButton#pbWin_Max:pressed{border-image: url(:/res/images/icon_win_max_press.png);}";
const char* const kRestoreButtonStyle =
    "QPushButton#pbWin_Max{border-image: url(:/res/images/icon_win_restore_nor.png);}"
    "QPushButton#pbWin_Max:hover{border-image: url(:/res/images/icon_win_restore_sel.png);}"
    "QPushButton#pbWin_Max:pressed{border-image: url(:/res/images/icon_win_restore_press.png);}";
const char* const kMenuButtonStyle =
    "QPushButton#pbWin_Menu{border-image: url(:/res/images/icon_win_menu_nor.png);}"
    "QPushButton#pbWin_Menu:hover{border-image: url(:/res/images/icon_win_menu_sel.png);}"
    "QPushButton#pbWin_Menu:pressed{border-image: url(:/res/images/icon_win_menu_press.png);}";

} // namespace

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_TitleBar)
{
    ui->setupUi(this);
    ui->pBUserLogin->setAttribute(Qt::WA_TranslucentBackground, true);

    // The ids 0 to 2 are the rows of kTabIcons and the ids slotOnSwitchTab accepts.
    m_tabGroup.addButton(ui->tbEdit, 0);
    m_tabGroup.addButton(ui->tbActions, 1);
    m_tabGroup.addButton(ui->tbSync, 2);
    m_tabGroup.setExclusive(true);
    connect(&m_tabGroup, QOverload<int, bool>::of(&QButtonGroup::buttonToggled), this,
            &TitleBar::onButtonToggled);

    // If tbEdit was not checked in the form, this already runs onButtonToggled(0, true) through
    // the connection above, emitting clickTab(0) during construction.
    ui->tbEdit->setChecked(true);
    ui->tbEdit->setIcon(QIcon(QStringLiteral(":/res/images/icon_edit_sel.png")));
    ui->tbSync->setIcon(QIcon(QStringLiteral(":/res/images/icon_tb.png")));

    ui->labelWelcome->hide();
    ui->pbWin_Close->hide();
    ui->pbWin_Min->hide();
    ui->pbWin_Max->hide();
    ui->pbWin_Menu->hide();

    // Lets eventFilter see the pointer entering and leaving the three small buttons.
    ui->pbClose->installEventFilter(this);
    ui->pbMin->installEventFilter(this);
    ui->pbMax->installEventFilter(this);
    ui->pbClose->setStyleSheet(QStringLiteral("QPushButton#pbClose{border-image: url(:/res/images/btn_close.png);}"));
    ui->pbMin->setStyleSheet(QStringLiteral("QPushButton#pbMin{border-image: url(:/res/images/btn_min.png);}"));
    ui->pbMax->setStyleSheet(QStringLiteral("QPushButton#pbMax{border-image: url(:/res/images/btn_max.png);}"));

    connect(ui->pbClose, &QPushButton::clicked, this, &TitleBar::OnPbCloseClicked);
    connect(ui->pbMin, &QPushButton::clicked, this, &TitleBar::OnPbMinClicked);
    connect(ui->pbMax, &QPushButton::clicked, this, &TitleBar::OnPbMaxClicked);
}

TitleBar::~TitleBar()
{
    delete ui;
}

// Only status 1 counts; 0, 2 or a negative status gives false. getVersionStatusIcon keeps the same
// rule, giving the download picture or an empty icon.
bool TitleBar::getAlertMarkFlag(int status)
{
    return status == 1;
}

QIcon TitleBar::getVersionStatusIcon(int status) const
{
    return status == 1 ? QIcon(QStringLiteral(":/res/images/btn_download.png")) : QIcon();
}

void TitleBar::showWelcomeLable(bool show)
{
    ui->labelWelcome->setVisible(show);
}

// --- tabs ---------------------------------------------------------------------------------

void TitleBar::onButtonToggled(int id, bool checked)
{
    // The group is exclusive: only the button that becomes checked reports.
    if (!checked)
        return;
    emit clickTab(id);
    // clickTab is emitted for any id, but the icons change only for 0 to 2, the rows of the table.
    if (id < 0 || id > 2)
        return;
    ui->tbEdit->setIcon(QIcon(QLatin1String(kTabIcons[id][0])));
    ui->tbActions->setIcon(QIcon(QLatin1String(kTabIcons[id][1])));
    ui->tbSync->setIcon(QIcon(QLatin1String(kTabIcons[id][2])));
}

void TitleBar::slotOnSwitchTab(int nTabId)
{
    // An id not in the group gives null and changes nothing. Checking the button that is already
    // checked does not toggle, so clickTab is not emitted again.
    if (QAbstractButton* button = m_tabGroup.button(nTabId))
        button->setChecked(true);
}

// --- window buttons -----------------------------------------------------------------------

void TitleBar::OnPbCloseClicked()
{
    emit SigClose();
}

void TitleBar::OnPbMinClicked()
{
    emit SigMin();
}

void TitleBar::OnPbMaxClicked()
{
    // The flag follows the clicks, not the window: the window starts maximised, so the first
    // click restores.
    if (m_bMaximized) {
        emit SigRestore();
        m_bMaximized = false;
        // Restored, so the button now offers to maximise.
        ui->pbWin_Max->setStyleSheet(QLatin1String(kMaxButtonStyle));
    } else {
        emit SigMax();
        m_bMaximized = true;
        ui->pbWin_Max->setStyleSheet(QLatin1String(kRestoreButtonStyle));
    }
}

// onMax and onRestore both only flip the flag through OnPbMaxClicked. Calling onMax while the flag
// is set therefore emits SigRestore.
void TitleBar::onMax()
{
    OnPbMaxClicked();
}

void TitleBar::onRestore()
{
    OnPbMaxClicked();
}

void TitleBar::onMenuAlertMark(bool bAertMark)
{
    // The flag is ignored: the menu button always gets its plain face.
    Q_UNUSED(bAertMark);
    ui->pbWin_Menu->setStyleSheet(QLatin1String(kMenuButtonStyle));
}

void TitleBar::on_pBUserLogin_clicked()
{
    emit SigLogin();
}

void TitleBar::onTextChange(QString text)
{
    ui->pBUserLogin->setText(text);
}

void TitleBar::OnPortOpenChanged(int bOpen)
{
    // The title bar shows nothing of the robot port.
    Q_UNUSED(bOpen);
}

// --- events ---------------------------------------------------------------------------------

void TitleBar::showSmallButtonSymbols(bool symbols)
{
    // Each button has its plain picture and its symbol; hovered, the symbol lies on top.
    const struct { QPushButton* button; const char* plain; const char* symbol; } faces[] = {
        {ui->pbClose, "btn_close", "icon_close"},
        {ui->pbMin, "btn_min", "icon_min"},
        {ui->pbMax, "btn_max", "icon_max"},
    };
    for (const auto& face : faces) {
        // For example, hovering gives pbMin the background btn_min under the border image
        // icon_min; leaving swaps the two.
        const char* background = symbols ? face.plain : face.symbol;
        const char* border = symbols ? face.symbol : face.plain;
        face.button->setStyleSheet(
            QStringLiteral("QPushButton#%1{background-image: url(:/res/images/%2.png);border-image: url(:/res/images/%3.png);}")
                .arg(face.button->objectName(), QLatin1String(background), QLatin1String(border)));
    }
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer on any of the three small buttons shows the symbols on all three. The
    // filter takes no event away from the buttons.
    if (watched == ui->pbClose || watched == ui->pbMin || watched == ui->pbMax) {
        // Both the plain and the hover kinds of enter and leave events are handled; receiving both
        // only applies the same style twice.
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            showSmallButtonSymbols(true);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            showSmallButtonSymbols(false);
            break;
        default:
            break;
        }
    }
    // The base filter lets the event through, so the buttons still get it.
    return QWidget::eventFilter(watched, event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The signal goes out before the base class handles the double click.
    emit sigOnDoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void TitleBar::paintEvent(QPaintEvent* event)
{
    // Style-sheet backgrounds show on a plain QWidget only when it draws them itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
