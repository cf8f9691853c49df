#include "CRobotControlWidget.h"

#include "CBatteryIcon.h"
#include "RobotController.h"
#include "ShellPending.h"
#include "ui_CRobotControlWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

CRobotControlWidget::CRobotControlWidget(QWidget* parent)
    : VEXWidget(parent),
      ui(new Ui_CRobotControlWidget)
{
    ui->setupUi(this);
    m_pResetButton = ui->pbResetRobot;
    m_pDisconnectButton = ui->pbDisconnectRobot;
    m_pConnectButton = ui->pbConnectRobot;
    m_pPowerOffButton = ui->pbPowerOff;
    m_pHeadButton = ui->pbRobotHead;
    m_pBatteryIcon = ui->pbBattery;

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);

    connect(m_pResetButton, &QPushButton::clicked, this, &CRobotControlWidget::onResetRobotBodyButtonClicked);
    connect(m_pDisconnectButton, &QPushButton::clicked, this, &CRobotControlWidget::onDisconnectRobotButtonClicked);
    connect(m_pConnectButton, &QPushButton::clicked, this, &CRobotControlWidget::onConnectRobotButtonClicked);
    connect(m_pPowerOffButton, &QPushButton::clicked, this, &CRobotControlWidget::onPowerOffButtonClicked);
    connect(m_pBatteryIcon, &QToolButton::clicked, this, &CRobotControlWidget::onBatteryButtonClicked);
    connect(m_pHeadButton, &QPushButton::clicked, this, &CRobotControlWidget::onRobotHeadButtonClicked);
    m_pResetButton->setToolTip(tr("Reset Robot"));
    m_pDisconnectButton->setToolTip(tr("Disconnect Robot"));
    m_pConnectButton->setToolTip(tr("Connect Robot"));
    m_pPowerOffButton->setToolTip(tr("Power Off"));

    // The whole panel is its drag area.
    setTitleBarHeight(height());
    setEnableMove(true);

    // A closed port until the main window says otherwise; shown once the window places it.
    applyPortState(false);
    emit sigOnPortOpenChanged(0);
    hide();

    if (g_pRobotController)
        AddSubscribe(g_pRobotController, 0, 1);
}

CRobotControlWidget::~CRobotControlWidget()
{
    // No robot message may reach a half-destroyed panel.
    EnableRecvNotify(0);
    RemoveSubscribe();
    delete ui;
}

void CRobotControlWidget::applyPortState(bool open)
{
    m_pHeadButton->setEnabled(open);
    m_pConnectButton->setEnabled(!open);
    m_pDisconnectButton->setEnabled(open);
    m_pResetButton->setEnabled(open);
    m_pPowerOffButton->setEnabled(open);
}

void CRobotControlWidget::slotOnPortOpenChanged(int bOpen)
{
    applyPortState(bOpen != 0);
    emit sigOnPortOpenChanged(bOpen);
}

void CRobotControlWidget::setButtonState(bool enable)
{
    applyPortState(enable);
}

void CRobotControlWidget::setBattery(int level, int charging)
{
    if (m_pBatteryIcon)
        m_pBatteryIcon->setBattery(level, charging);
}

void CRobotControlWidget::setRobotHeadTip(QString tip)
{
    m_pHeadButton->setToolTip(tip);
}

void CRobotControlWidget::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    Q_UNUSED(event);
}

void CRobotControlWidget::mouseMoveEvent(QMouseEvent* event)
{
    VEXWidget::mouseMoveEvent(event);
}

void CRobotControlWidget::OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context,
                                   uint wParam, long lParam)
{
    // On the robot link's thread: only hand the message to the GUI thread.
    wqLib::wqObserverBase::OnNotify(this, subject, 1, msg, context, wParam, lParam);
}

void CRobotControlWidget::customEvent(QEvent* event)
{
    // The battery message carries a text the panel does not show; nothing else is for it.
    VEXWidget::customEvent(event);
}

// --- built with the panel's commands --------------------------------------------------------

bool CRobotControlWidget::getBatteryStatus(const char*, int&, int&, int&)
{
    notAvailableYet("CRobotControlWidget::getBatteryStatus");
    return false;
}

bool CRobotControlWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Dragging the panel by its buttons comes with the panel's commands.
    return VEXWidget::eventFilter(watched, event);
}

void CRobotControlWidget::onResetRobotBodyButtonClicked() { notAvailableYet("CRobotControlWidget::onResetRobotBodyButtonClicked"); }
void CRobotControlWidget::onDisconnectRobotButtonClicked() { notAvailableYet("CRobotControlWidget::onDisconnectRobotButtonClicked"); }
void CRobotControlWidget::onConnectRobotButtonClicked() { notAvailableYet("CRobotControlWidget::onConnectRobotButtonClicked"); }
void CRobotControlWidget::onPowerOffButtonClicked() { notAvailableYet("CRobotControlWidget::onPowerOffButtonClicked"); }
void CRobotControlWidget::onBatteryButtonClicked() {}
void CRobotControlWidget::onRobotHeadButtonClicked() {}
void CRobotControlWidget::onGetBatteryStatus() {}
