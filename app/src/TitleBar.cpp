#include "TitleBar.h"

#include "ShellPending.h"
#include "ui_TitleBar.h"

#include <QPainter>
#include <QStyleOption>

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_TitleBar)
{
    ui->setupUi(this);
    ui->pBUserLogin->setAttribute(Qt::WA_TranslucentBackground, true);

    m_tabGroup.addButton(ui->tbEdit, 0);
    m_tabGroup.addButton(ui->tbActions, 1);
    m_tabGroup.addButton(ui->tbSync, 2);
    m_tabGroup.setExclusive(true);
    connect(&m_tabGroup, QOverload<int, bool>::of(&QButtonGroup::buttonToggled), this,
            &TitleBar::onButtonToggled);

    ui->tbEdit->setChecked(true);
    ui->tbEdit->setIcon(QIcon(QStringLiteral(":/res/images/icon_edit_sel.png")));
    ui->tbSync->setIcon(QIcon(QStringLiteral(":/res/images/icon_tb.png")));

    ui->labelWelcome->hide();
    ui->pbWin_Close->hide();
    ui->pbWin_Min->hide();
    ui->pbWin_Max->hide();
    ui->pbWin_Menu->hide();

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

bool TitleBar::getAlertMarkFlag(int status)
{
    return status == 1;
}

QIcon TitleBar::getVersionStatusIcon(int status) const
{
    return status == 1 ? QIcon(QStringLiteral(":/res/images/btn_download.png")) : QIcon();
}

void TitleBar::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

// --- built with the title bar's behaviour --------------------------------------------------

void TitleBar::showWelcomeLable(bool show)
{
    Q_UNUSED(show);
    notAvailableYet("TitleBar::showWelcomeLable");
}

void TitleBar::setVideoTutorialStatus(int) { notAvailableYet("TitleBar::setVideoTutorialStatus"); }
void TitleBar::setSoftVersionStatus(int) { notAvailableYet("TitleBar::setSoftVersionStatus"); }
void TitleBar::setFirmwareVersionStatus(int) { notAvailableYet("TitleBar::setFirmwareVersionStatus"); }
void TitleBar::clearVideoTutorialStatus() { notAvailableYet("TitleBar::clearVideoTutorialStatus"); }
void TitleBar::clearSoftVersionStatus() { notAvailableYet("TitleBar::clearSoftVersionStatus"); }
void TitleBar::clearFirmwareVersionStatus() { notAvailableYet("TitleBar::clearFirmwareVersionStatus"); }
void TitleBar::createMenu() { notAvailableYet("TitleBar::createMenu"); }

void TitleBar::onTextChange(QString) { notAvailableYet("TitleBar::onTextChange"); }
void TitleBar::onMax() { notAvailableYet("TitleBar::onMax"); }
void TitleBar::onRestore() { notAvailableYet("TitleBar::onRestore"); }
void TitleBar::slotOnSwitchTab(int) { notAvailableYet("TitleBar::slotOnSwitchTab"); }
void TitleBar::onMenuAlertMark(bool) { notAvailableYet("TitleBar::onMenuAlertMark"); }

void TitleBar::OnPortOpenChanged(int bOpen)
{
    // The title bar shows nothing of the robot port.
    Q_UNUSED(bOpen);
}

void TitleBar::onButtonToggled(int, bool) { notAvailableYet("TitleBar::onButtonToggled"); }
void TitleBar::OnPbCloseClicked() { notAvailableYet("TitleBar::OnPbCloseClicked"); }
void TitleBar::OnPbMinClicked() { notAvailableYet("TitleBar::OnPbMinClicked"); }
void TitleBar::OnPbMaxClicked() { notAvailableYet("TitleBar::OnPbMaxClicked"); }
void TitleBar::on_pBUserLogin_clicked() { notAvailableYet("TitleBar::on_pBUserLogin_clicked"); }
void TitleBar::on_pbConnectRobot_clicked() { notAvailableYet("TitleBar::on_pbConnectRobot_clicked"); }
void TitleBar::on_menuabout_clicked() { notAvailableYet("TitleBar::on_menuabout_clicked"); }
void TitleBar::on_menu_clicked() { notAvailableYet("TitleBar::on_menu_clicked"); }
void TitleBar::on_menuview_clicked() { notAvailableYet("TitleBar::on_menuview_clicked"); }
void TitleBar::on_menuhelp_clicked() { notAvailableYet("TitleBar::on_menuhelp_clicked"); }

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // The hover symbols of the three small buttons come with the title bar's behaviour; the
    // filter never takes an event.
    return QWidget::eventFilter(watched, event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    notAvailableYet("TitleBar::mouseDoubleClickEvent");
    QWidget::mouseDoubleClickEvent(event);
}
