#pragma once
// The small round robot panel that floats over the top right of the main window: connect,
// disconnect, reset the pose, power off, the robot's head picture and a battery picture.
// It holds no robot logic: its buttons report to the main window, which tells it the
// robot port's state.
#include "VEXWidget.h"
#include "wqObserver.h"

#include <QPoint>

class CBatteryIcon;
class QPushButton;
class Ui_CRobotControlWidget;

class CRobotControlWidget : public VEXWidget, public wqLib::wqObserverBase
{
    Q_OBJECT
public:
    explicit CRobotControlWidget(QWidget* parent = nullptr);
    ~CRobotControlWidget() override;

    void setButtonState(bool enable);
    void setBattery(int level, int charging);
    void setRobotHeadTip(QString tip);
    // Reads a battery frame of the robot (length bytes at frame): false, outputs untouched,
    // for a frame shorter than 8 bytes or whose byte 3 is not 24; else first := byte 4 * 16
    // + byte 5, second := byte 6, third := byte 7 (signed bytes).
    static bool getBatteryStatus(const char* frame, int length, int& first, int& second, int& third);

signals:
    void sigConnectRobot();
    void sigDisconnectRobot();
    void sigResetRobot();
    void sigRobotPowerOff(bool bUpdateUI);
    void sigOnPortOpenChanged(int bOpen);

public slots:
    // The robot port opened (non-zero) or closed: the buttons follow.
    void slotOnPortOpenChanged(int bOpen);

private slots:
    void onResetRobotBodyButtonClicked();
    void onDisconnectRobotButtonClicked();
    void onConnectRobotButtonClicked();
    void onPowerOffButtonClicked();
    void onBatteryButtonClicked();
    void onRobotHeadButtonClicked();
    void onGetBatteryStatus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context, uint wParam,
                  long lParam) override;

private:
    void applyPortState(bool open);
    // The children the panel is dragged by.
    bool isWatchedChild(QObject* object) const;

    QPoint m_pressPos{-1, -1};
    QPushButton* m_pResetButton = nullptr;
    QPushButton* m_pDisconnectButton = nullptr;
    QPushButton* m_pConnectButton = nullptr;
    QPushButton* m_pPowerOffButton = nullptr;
    QPushButton* m_pHeadButton = nullptr;
    CBatteryIcon* m_pBatteryIcon = nullptr;
    Ui_CRobotControlWidget* ui = nullptr;
};
