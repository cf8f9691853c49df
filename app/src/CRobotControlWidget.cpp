#include "CRobotControlWidget.h"

#include "CBatteryIcon.h"
#include "RobotController.h"
#include "CMessageBox.h"
#include "ui_CRobotControlWidget.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
// A release this far (in pixels, in x or in y) from its press ends a drag, not a click.
const int kClickSlop = 10;
} // namespace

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

    // The whole panel is its drag area, its children included.
    setTitleBarHeight(height());
    setEnableMove(true);
    ui->pbRobotLabelFrame->setMouseTracking(true);
    for (QWidget* child : std::initializer_list<QWidget*>{ui->pbRobotLabelFrame, m_pConnectButton,
                                                          m_pDisconnectButton, m_pResetButton,
                                                          m_pPowerOffButton, m_pHeadButton, m_pBatteryIcon})
        child->installEventFilter(this);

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

// --- the panel's commands -------------------------------------------------------------------

bool CRobotControlWidget::getBatteryStatus(const char* frame, int length, int& first, int& second,
                                           int& third)
{
    // Bytes 3 to 7 are read: a shorter frame is refused before any of them is touched.
    if (!frame || length < 8 || static_cast<signed char>(frame[3]) != 24)
        return false;
    first = static_cast<signed char>(frame[4]) * 16 + static_cast<signed char>(frame[5]);
    second = static_cast<signed char>(frame[6]);
    third = static_cast<signed char>(frame[7]);
    return true;
}

bool CRobotControlWidget::isWatchedChild(QObject* object) const
{
    return object == ui->pbRobotLabelFrame || object == m_pConnectButton
           || object == m_pDisconnectButton || object == m_pResetButton || object == m_pPowerOffButton
           || object == m_pHeadButton || object == m_pBatteryIcon;
}

bool CRobotControlWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The panel is dragged by any of its children: the drag handlers see the children's
    // mouse events, which then go on to the child.
    if (!isWatchedChild(watched))
        return VEXWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        VEXWidget::mousePressEvent(mouse);
        m_pressPos = mouse->globalPos();
        break;
    }
    case QEvent::MouseMove:
        VEXWidget::mouseMoveEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        VEXWidget::mouseReleaseEvent(mouse);
        const QPoint moved = mouse->globalPos() - m_pressPos;
        if (qAbs(moved.x()) > kClickSlop || qAbs(moved.y()) > kClickSlop) {
            // A drag, not a click: the button must neither click nor stay drawn pressed.
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                button->setDown(false);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return VEXWidget::eventFilter(watched, event);
}

void CRobotControlWidget::onResetRobotBodyButtonClicked()
{
    emit sigResetRobot();
}

void CRobotControlWidget::onDisconnectRobotButtonClicked()
{
    // Both buttons reach one toggling command of the sync page: each acts only in the state
    // it is meant for.
    if (g_pRobotController && g_pRobotController->GetPortOpenState())
        emit sigDisconnectRobot();
}

void CRobotControlWidget::onConnectRobotButtonClicked()
{
    if (g_pRobotController && !g_pRobotController->GetPortOpenState())
        emit sigConnectRobot();
}

void CRobotControlWidget::onPowerOffButtonClicked()
{
    const QMessageBox::StandardButton answer = CMessageBox::question(
        nullptr, QString(), tr("Nelvo will loosen up after power off. Please hold it carefully!"),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        emit sigRobotPowerOff(false);
}

void CRobotControlWidget::onBatteryButtonClicked() {}
void CRobotControlWidget::onRobotHeadButtonClicked() {}
void CRobotControlWidget::onGetBatteryStatus() {}
