#pragma once
// The robot view: shows the robot's servos at their angles, shows poses at once, plays
// timed poses and reports the pose it shows. Poses travel as pose buffers: int32 total
// length N = 4 + 8 x motors, then per motor int32 id and int32 angle, little-endian.

class QWidget;
class VEXRobot3DContainerWidget;

// Implemented by the host of the view (the main window).
class IVEXRobot3DViewEvent
{
public:
    // The robot model has been read and the view shows its initial pose.
    virtual void IVEXRobot3DViewEvent_On3DModelLoaded() = 0;
    // Whether a real robot is being driven from the view.
    virtual bool IVEXRobot3DViewEvent_IsRobotDebuging() = 0;

protected:
    virtual ~IVEXRobot3DViewEvent() = default;
};

// Every pose operation may be called from any thread (the playback thread drives the view
// while the GUI thread paints); none of them blocks on the GUI thread. Connect,
// GetContainerWidget and ReleaseConnection belong to the GUI thread.
class IVEXRobot3DView
{
public:
    // Builds the view's widgets as children of parent and tells the host that the model is
    // loaded. False when already connected.
    virtual bool Connect(QWidget* parent, IVEXRobot3DViewEvent* event) = 0;
    // Destroys the widgets and the view; the pointer is dead afterwards. Deleting the
    // container widget (e.g. with its parent) releases the view as well.
    virtual void ReleaseConnection() = 0;
    // The widget that holds the figure and the servo controls; null before Connect.
    virtual VEXRobot3DContainerWidget* GetContainerWidget() = 0;

    // The pose shown now (during a move: the interpolated one) as a new[] buffer that the
    // caller frees with delete[]; null and 0 when the arguments are null.
    virtual void GetCurrentPose(char** pose, int* len) = 0;
    // Shows a pose: at once when timeMs <= 0, else moving there over timeMs. Motors
    // missing from the buffer keep their angle; unknown motors and malformed buffers are
    // ignored; angles are clamped to 0..180.
    virtual void ShowPose(const char* pose, int len, int timeMs) = 0;
    virtual int GetModelMotorCount() = 0;
    // Moves from the shown pose to the given one over runMs; allMs (the move plus the
    // hold) is the time the step occupies.
    virtual void MoveToPoseTimed(const char* pose, int len, int runMs, int allMs) = 0;
    // Moves over runMs, unless a move to the very same pose is already on its way.
    virtual void MoveToPose(const char* pose, int len, int runMs) = 0;
    // Playback owns the pose while playing; the view shows that it plays.
    virtual void SetPlayingState(bool playing) = 0;
    // Allows or blocks setting up a pose by hand in the servo controls.
    virtual void EnableInteraction(bool enable) = 0;

protected:
    virtual ~IVEXRobot3DView() = default;
};

// Makes a view of the robot model read from the local "Nelvix.xml" (16 servos at 90
// degrees when there is no usable model). False when out is null.
bool CreateVEXRobot3DView(IVEXRobot3DView** out);
