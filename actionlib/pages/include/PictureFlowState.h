#pragma once
// The cover flow's scene model and its animation, in fixed-point arithmetic: a fixed
// number has 10 fraction bits (1024 is 1.0) and an angle counts 1/1024 of a full turn.
#include "PictureFlow.h"

#include <QTimer>
#include <QVector>

#include <QtGlobal>

class QWidget;

using PFreal = qint64;
constexpr int PFREAL_SHIFT = 10;
constexpr PFreal PFREAL_ONE = 1 << PFREAL_SHIFT;

// Sine of an angle (1024 a full turn) as a fixed number, interpolated in a table of 65.
PFreal fsin(int angle);
inline PFreal fcos(int angle)
{
    return fsin(angle + 256);
}
// (a x b) >> 10
inline PFreal fixedMul(PFreal a, PFreal b)
{
    return (a * b) >> PFREAL_SHIFT;
}
// ((n << 20) / d) >> 10, the division truncated toward zero; d must not be 0.
inline PFreal fixedDiv(PFreal num, PFreal den)
{
    return (num * (PFreal(1) << (2 * PFREAL_SHIFT)) / den) >> PFREAL_SHIFT;
}

// One slide image placed in the scene.
struct SlideInfo {
    int imageIndex = 0; // outside 0..count-1 nothing is drawn
    int tilt = 0;       // about the vertical axis; 0 faces the viewer
    PFreal x = 0;       // centre, 0 the middle of the view, negative to the left
    PFreal depth = 0;   // behind the plane of the centre slide
    int opacity = 0;    // 0 (not drawn) to 256 (opaque)
};

class PictureFlowState
{
public:
    PictureFlowState();
    ~PictureFlowState();
    PictureFlowState(const PictureFlowState&) = delete;
    PictureFlowState& operator=(const PictureFlowState&) = delete;

    // Geometry of the side slides for the slide width.
    void reposition();
    // The scene at rest around centerIndex.
    void reset();

    QRgb backgroundColor = 0;
    int slideWidth = 150;
    int slideHeight = 200;
    PictureFlow::ReflectionEffect reflectionEffect = PictureFlow::eReflectionBlurred;
    QVector<QImage*> images; // owned; null stands for an empty slide

    int tiltAngle = 0;
    int spacing = 0;
    PFreal sideOffsetX = 0;
    PFreal sideOffsetDepth = 0;

    SlideInfo centerSlot;
    QVector<SlideInfo> leftSlots;  // nearest first
    QVector<SlideInfo> rightSlots; // nearest first
    int centerIndex = 0;
};

class PictureFlowAnimator
{
public:
    PictureFlowAnimator();

    void start(int slide);
    void stop(int slide);
    // One tick of the animation (nothing unless the tick timer runs).
    void update();

    PictureFlowState* state = nullptr; // not owned
    int target = 0;
    int step = 0;     // -1 towards lower indexes, 1 towards higher, 0 at rest
    int position = 0; // 16.16: slide index x 65536 plus the way to the next slide
    QTimer tickTimer; // 30 ms
};

class PictureFlowAbstractRenderer
{
public:
    virtual ~PictureFlowAbstractRenderer() = default;
    // Adapts to the widget's size and marks the picture dirty.
    virtual void init() = 0;
    // Paints the widget, rendering first when dirty.
    virtual void paint() = 0;

    PictureFlowState* state = nullptr; // not owned
    bool dirty = false;
    QWidget* widget = nullptr;
};
