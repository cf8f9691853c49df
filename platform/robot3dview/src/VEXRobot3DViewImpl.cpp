#include "VEXRobot3DViewImpl.h"

#include "CConfigs.h"
#include "RobotModelInfo.h"
#include "RobotPoseBuffer.h"
#include "RobotPoseState.h"
#include "VEXRobot3DContainerWidget.h"

#include <QMetaObject>

CVEXRobot3DViewImpl::CVEXRobot3DViewImpl(const CRobotModelInfo& model)
    : m_state(std::make_shared<CRobotPoseState>(model))
{
}

CVEXRobot3DViewImpl::~CVEXRobot3DViewImpl() = default;

bool CVEXRobot3DViewImpl::Connect(QWidget* parent, IVEXRobot3DViewEvent* event)
{
    if (m_container)
        return false;
    m_event = event;
    m_container = new VEXRobot3DContainerWidget(m_state, parent);
    // The view lives as long as its widgets, so a host that only deletes its own widget
    // tree releases the view too.
    setParent(m_container);
    if (m_event)
        m_event->IVEXRobot3DViewEvent_On3DModelLoaded();
    return true;
}

void CVEXRobot3DViewImpl::ReleaseConnection()
{
    if (VEXRobot3DContainerWidget* container = m_container) {
        setParent(nullptr);
        delete container;
    }
    delete this;
}

VEXRobot3DContainerWidget* CVEXRobot3DViewImpl::GetContainerWidget()
{
    return m_container;
}

void CVEXRobot3DViewImpl::GetCurrentPose(char** pose, int* len)
{
    if (!pose || !len) {
        if (pose)
            *pose = nullptr;
        if (len)
            *len = 0;
        return;
    }
    *pose = CRobotPoseBuffer::build(m_state->motorIds(), m_state->currentAngles(), len);
}

void CVEXRobot3DViewImpl::ShowPose(const char* pose, int len, int timeMs)
{
    applyPose(pose, len, timeMs, false);
}

int CVEXRobot3DViewImpl::GetModelMotorCount()
{
    return m_state->motorCount();
}

void CVEXRobot3DViewImpl::MoveToPoseTimed(const char* pose, int len, int runMs, int allMs)
{
    // The hold after the move needs no drawing: the pose simply stays.
    Q_UNUSED(allMs);
    applyPose(pose, len, runMs, false);
}

void CVEXRobot3DViewImpl::MoveToPose(const char* pose, int len, int runMs)
{
    // The playback thread sends every step through both calls; the second must not
    // restart the move that the first one began.
    applyPose(pose, len, runMs, true);
}

void CVEXRobot3DViewImpl::SetPlayingState(bool playing)
{
    m_state->setPlaying(playing);
    requestRefresh();
}

void CVEXRobot3DViewImpl::EnableInteraction(bool enable)
{
    m_state->setInteractionEnabled(enable);
    requestRefresh();
}

void CVEXRobot3DViewImpl::applyPose(const char* pose, int len, int timeMs, bool keepSameTargetMove)
{
    RobotPosePairs pairs;
    if (!CRobotPoseBuffer::parse(pose, len, &pairs))
        return;
    m_state->moveTo(pairs, timeMs, keepSameTargetMove);
    requestRefresh();
}

void CVEXRobot3DViewImpl::requestRefresh()
{
    // Never a blocking call: the GUI thread may be waiting for the caller's thread. Bursts
    // of calls collapse into one pending refresh.
    if (!m_refreshQueued.exchange(true))
        QMetaObject::invokeMethod(this, "refreshWidgets", Qt::QueuedConnection);
}

void CVEXRobot3DViewImpl::refreshWidgets()
{
    m_refreshQueued = false;
    if (m_container)
        m_container->refresh();
}

bool CreateVEXRobot3DView(IVEXRobot3DView** out)
{
    if (!out)
        return false;
    *out = new CVEXRobot3DViewImpl(CRobotModelInfo::load(CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml"))));
    return true;
}
