/*
 * Keeps the flow's fixed-point layout and motion: a table-based sine, the resting layout of a
 * centre slot with six slots on each side, and the animator that moves the centre towards a target
 * slide. The animator keeps its position at 65536 units per slide. Each tick advances the position
 * and renumbers the slots when a slide boundary is crossed. It also eases tilt, offset, depth and
 * opacity between resting layouts, calling reset once the target is the centre.
 */
#include "PictureFlowState.h"

#include <cstdlib>

PFreal fsin(int angle)
{
    // A sine of amplitude 1024 sampled 64 times a turn; the last entry closes the turn.
    static const PFreal tab[] = {
        3, 103, 202, 300, 394, 485, 571, 652, 726, 793, 853, 904, 947, 980, 1004, 1019,
        1023, 1018, 1003, 978, 944, 901, 849, 789, 721, 647, 566, 479, 388, 294, 196, 97,
        -4, -104, -203, -301, -395, -486, -572, -653, -727, -794, -854, -905, -948, -981, -1005, -1020,
        -1024, -1019, -1004, -979, -945, -902, -850, -790, -722, -648, -567, -480, -389, -295, -197, -98,
        3};
    static_assert(sizeof(tab) / sizeof(tab[0]) == 65, "the table closes the turn");

    // 1024 steps make a turn; negative angles go up a turn at a time, then wrap.
    while (angle < 0)
        angle += 1024;
    angle &= 1023;
    const int i = angle / 16;
    // Interpolates linearly between samples 16 steps apart, e.g. angle 8 gives 3 + (103 - 3) * 8 /
    // 16 = 53.
    return tab[i] + (tab[i + 1] - tab[i]) * (angle - 16 * i) / 16;
}

// --- PictureFlowState ------------------------------------------------------------------

PictureFlowState::PictureFlowState() = default;

PictureFlowState::~PictureFlowState()
{
    // The state owns the slide images.
    qDeleteAll(images);
}

void PictureFlowState::reposition()
{
    tiltAngle = 56; // about 19.7 degrees
    spacing = 40;
    const int w = slideWidth;
    // 63 is 1024 minus the fixed cosine of the tilt (961): the first side slide stands
    // 1.7 slide widths and a little from the middle.
    sideOffsetX = PFreal((w / 2) * 63.0 + (w * 1024.0) * 1.7);
    sideOffsetDepth = PFreal(w / 2) * 347 + PFreal(w) * 256; // 347 is fsin(56)
}

void PictureFlowState::reset()
{
    centerSlot.imageIndex = centerIndex;
    centerSlot.tilt = 0;
    centerSlot.x = 0;
    centerSlot.depth = 0;
    centerSlot.opacity = 256;

    leftSlots.resize(6);
    rightSlots.resize(6);
    for (int i = 0; i < leftSlots.size(); ++i) {
        SlideInfo& si = leftSlots[i];
        // Slots past either end get indexes outside the list, where surface gives null, so nothing
        // is drawn for them.
        si.imageIndex = centerIndex - 1 - i;
        si.tilt = tiltAngle;
        si.x = -(sideOffsetX + PFreal(spacing) * i * PFREAL_ONE);
        si.depth = sideOffsetDepth;
        si.opacity = 256;
    }
    for (int i = 0; i < rightSlots.size(); ++i) {
        SlideInfo& si = rightSlots[i];
        si.imageIndex = centerIndex + 1 + i;
        si.tilt = -tiltAngle;
        si.x = sideOffsetX + PFreal(spacing) * i * PFREAL_ONE;
        si.depth = sideOffsetDepth;
        si.opacity = 256;
    }
    // The farthest side slide is not drawn, the next one at half strength.
    leftSlots[5].opacity = 0;
    leftSlots[4].opacity = 128;
    rightSlots[5].opacity = 0;
    rightSlots[4].opacity = 128;
}

// --- PictureFlowAnimator ---------------------------------------------------------------

PictureFlowAnimator::PictureFlowAnimator()
{
    tickTimer.setInterval(30);
}

void PictureFlowAnimator::start(int slide)
{
    // A running animation keeps its target here, so callers extend a move by writing target
    // directly.
    if (tickTimer.isActive() || !state)
        return;
    target = slide;
    // A slide equal to the centre gives step 1.
    step = state->centerSlot.imageIndex > slide ? -1 : 1;
    tickTimer.start(30);
}

void PictureFlowAnimator::stop(int slide)
{
    step = 0;
    target = slide;
    position = slide * 65536;
    tickTimer.stop();
}

void PictureFlowAnimator::update()
{
    if (!tickTimer.isActive() || step == 0 || !state)
        return;

    // Fast from two slides away, slowing down on the way in.
    const qint64 f = std::llabs(qint64(position) - qint64(target) * 65536);
    const int fi = int(qMin<qint64>(f, 131072));
    const int ia = 1024 * (fi - 65536) / 262144;
    const int speed = 512 + 16 * int(1024 + fsin(ia));

    position += step * speed;
    // Moving back, index rounds up, so in either direction the centre changes only after a full
    // slide. From centre 3 going back, it becomes 2 once position drops below 2 * 65536.
    int index = position >> 16;
    if (step < 0)
        index++;
    const int pos = position & 0xffff;
    const int neg = 65536 - pos;
    // tick is the progress through the current slide in the direction of the move; ftick scales it
    // to about 0..1024.
    const int tick = step < 0 ? neg : pos;
    const PFreal ftick = tick / 64;

    if (index != state->centerIndex) {
        state->centerIndex = index;
        position = index * 65536;
        state->centerSlot.imageIndex = index;
        for (int i = 0; i < state->leftSlots.size(); ++i)
            state->leftSlots[i].imageIndex = index - 1 - i;
        for (int i = 0; i < state->rightSlots.size(); ++i)
            state->rightSlots[i].imageIndex = index + 1 + i;
    }

    // The centre slide tilts and moves off the middle as tick grows.
    state->centerSlot.tilt = (step * tick * state->tiltAngle) >> 16;
    state->centerSlot.x = -step * fixedMul(state->sideOffsetX, ftick);
    state->centerSlot.depth = fixedMul(state->sideOffsetDepth, ftick);

    // Reaching the target ends the motion: stop, then reset returns every slot to rest.
    if (state->centerIndex == target) {
        stop(target);
        state->reset();
        return;
    }

    for (int i = 0; i < state->leftSlots.size(); ++i) {
        SlideInfo& si = state->leftSlots[i];
        si.tilt = state->tiltAngle;
        si.x = -(state->sideOffsetX + PFreal(state->spacing) * i * PFREAL_ONE
                 + step * state->spacing * ftick);
        si.depth = state->sideOffsetDepth;
    }
    for (int i = 0; i < state->rightSlots.size(); ++i) {
        SlideInfo& si = state->rightSlots[i];
        si.tilt = -state->tiltAngle;
        si.x = state->sideOffsetX + PFreal(state->spacing) * i * PFREAL_ONE
             - step * state->spacing * ftick;
        si.depth = state->sideOffsetDepth;
    }

    // The slide coming into or leaving the centre on the far side.
    if (step > 0) {
        const PFreal ftick2 = neg / 64;
        SlideInfo& si = state->rightSlots[0];
        si.tilt = -((neg * state->tiltAngle) >> 16);
        si.x = fixedMul(state->sideOffsetX, ftick2);
        si.depth = fixedMul(state->sideOffsetDepth, ftick2);
    } else {
        const PFreal ftick2 = pos / 64;
        SlideInfo& si = state->leftSlots[0];
        si.tilt = (pos * state->tiltAngle) >> 16;
        si.x = -fixedMul(state->sideOffsetX, ftick2);
        si.depth = fixedMul(state->sideOffsetDepth, ftick2);
    }

    // If the target now lies on the other side of the centre, the direction turns round.
    if (target < index && step > 0)
        step = -1;
    if (target > index && step < 0)
        step = 1;

    // Fade the far slides in on the side the row moves from and out on the other.
    const int h = pos / 512;
    const int nLeft = state->leftSlots.size();
    for (int i = 0; i < nLeft; ++i) {
        int opacity = 256;
        if (i == nLeft - 1)
            opacity = step > 0 ? 0 : 128 - h;
        if (i == nLeft - 2)
            opacity = step > 0 ? 128 - h : 256 - h;
        if (i == nLeft - 3)
            opacity = step > 0 ? 256 - h : 256;
        state->leftSlots[i].opacity = opacity;
    }
    const int nRight = state->rightSlots.size();
    for (int i = 0; i < nRight; ++i) {
        int opacity = i < nRight - 2 ? 256 : 128;
        if (i == nRight - 1)
            opacity = step > 0 ? h : 0;
        if (i == nRight - 2)
            opacity = step > 0 ? 128 + h : h;
        if (i == nRight - 3)
            opacity = step > 0 ? 256 : 128 + h;
        state->rightSlots[i].opacity = opacity;
    }
}
