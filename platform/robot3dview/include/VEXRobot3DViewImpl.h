#pragma once
// IVEXRobot3DView on the shared pose state. Pose calls change the state under its mutex and
// then ask the GUI thread for a repaint through a queued call, so the playback thread
// never waits for the GUI thread (which may be joining it).
#include "IVEXRobot3DView.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>

class CRobotPoseState;
struct CRobotModelInfo;

class CVEXRobot3DViewImpl : public QObject, public IVEXRobot3DView
{
    Q_OBJECT
public:
    explicit CVEXRobot3DViewImpl(const CRobotModelInfo& model);
    ~CVEXRobot3DViewImpl() override;

    bool Connect(QWidget* parent, IVEXRobot3DViewEvent* event) override;
    void ReleaseConnection() override;
    VEXRobot3DContainerWidget* GetContainerWidget() override;

    void GetCurrentPose(char** pose, int* len) override;
    void ShowPose(const char* pose, int len, int timeMs) override;
    int GetModelMotorCount() override;
    void MoveToPoseTimed(const char* pose, int len, int runMs, int allMs) override;
    void MoveToPose(const char* pose, int len, int runMs) override;
    void SetPlayingState(bool playing) override;
    void EnableInteraction(bool enable) override;

private slots:
    void refreshWidgets();

private:
    void applyPose(const char* pose, int len, int timeMs, bool keepSameTargetMove);
    void requestRefresh();

    std::shared_ptr<CRobotPoseState> m_state;
    QPointer<VEXRobot3DContainerWidget> m_container; // GUI thread only
    IVEXRobot3DViewEvent* m_event = nullptr;
    std::atomic<bool> m_refreshQueued{false};
};
