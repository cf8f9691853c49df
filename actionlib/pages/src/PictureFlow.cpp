/*
 * A cover-flow widget built on one shared PictureFlowState, which holds the slide images and the
 * slot layout. An animator moves the centre on a timer tick, and a software renderer draws the
 * state. Setters change the state and call triggerRender, whose zero-delay single-shot timer marks
 * the renderer dirty and schedules a paint, so several changes in one pass paint once. Clicks,
 * keys and callers move through requestMove. There, m_moveLock and m_pendingMove let a single move
 * wait until a tick changes the centre, which clears it.
 */
#include "PictureFlow.h"

#include "PictureFlowSoftwareRenderer.h"
#include "PictureFlowState.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QReadLocker>
#include <QTimer>
#include <QWriteLocker>

class PictureFlowPrivate
{
public:
    PictureFlowState* state = nullptr;
    PictureFlowAnimator* animator = nullptr;
    PictureFlowAbstractRenderer* renderer = nullptr;
    QTimer triggerTimer;
};

PictureFlow::PictureFlow(QWidget* parent)
    : QWidget(parent)
    , d(new PictureFlowPrivate)
{
    // reposition must come before reset, because reset places the side slots from the offsets that
    // reposition computes.
    d->state = new PictureFlowState;
    d->state->reposition();
    d->state->reset();

    d->renderer = new PictureFlowSoftwareRenderer;
    d->renderer->state = d->state;
    d->renderer->widget = this;
    d->renderer->init();

    d->animator = new PictureFlowAnimator;
    d->animator->state = d->state;
    connect(&d->animator->tickTimer, &QTimer::timeout, this, &PictureFlow::updateAnimation);
    connect(&d->triggerTimer, &QTimer::timeout, this, &PictureFlow::render);

    setAttribute(Qt::WA_StaticContents, true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

PictureFlow::~PictureFlow()
{
    // The renderer and the animator point into the state, so they are deleted before it.
    delete d->renderer;
    delete d->animator;
    delete d->state;
    delete d;
}

int PictureFlow::slideCount() const
{
    return d->state->images.count();
}

QColor PictureFlow::backgroundColor() const
{
    return QColor(d->state->backgroundColor | 0xff000000u);
}

void PictureFlow::setBackgroundColor(const QColor& c)
{
    d->state->backgroundColor = c.rgb();
    triggerRender();
}

QSize PictureFlow::slideSize() const
{
    return QSize(d->state->slideWidth, d->state->slideHeight);
}

void PictureFlow::setSlideSize(QSize size)
{
    d->state->slideWidth = size.width();
    d->state->slideHeight = size.height();
    d->state->reposition();
    triggerRender();
}

PictureFlow::ReflectionEffect PictureFlow::reflectionEffect() const
{
    return d->state->reflectionEffect;
}

void PictureFlow::setReflectionEffect(ReflectionEffect effect)
{
    d->state->reflectionEffect = effect;
    triggerRender();
}

QImage PictureFlow::slide(int index) const
{
    QImage* image = nullptr;
    if (index >= 0 && index < slideCount())
        image = d->state->images[index];
    // Out-of-range indexes, and slides set from null images, give an empty QImage.
    return image ? QImage(*image) : QImage();
}

int PictureFlow::centerIndex() const
{
    return d->state->centerIndex;
}

void PictureFlow::addSlide(const QImage& image)
{
    d->state->images.append(new QImage(image));
    triggerRender();
}

void PictureFlow::addSlide(const QPixmap& pixmap)
{
    addSlide(pixmap.toImage());
}

void PictureFlow::setSlide(int index, const QImage& image)
{
    if (index < 0 || index >= slideCount())
        return;
    delete d->state->images[index];
    // A null image is stored as null, and the renderer then draws its gradient placeholder in that
    // slot.
    d->state->images[index] = image.isNull() ? nullptr : new QImage(image);
    triggerRender();
}

void PictureFlow::setSlide(int index, const QPixmap& pixmap)
{
    setSlide(index, pixmap.toImage());
}

void PictureFlow::setCenterIndex(int index)
{
    // Clamped to 0..count-1; with no slides the bounds cross and 0 wins.
    index = qMin(index, slideCount() - 1);
    index = qMax(index, 0);
    d->state->centerIndex = index;
    d->state->reset();
    d->animator->stop(index);
    // The move that was pending will not happen: without this, showNext and showPrevious
    // would stay blocked and clicks would name a neighbour of the centre.
    clearPendingMove();
    triggerRender();
}

void PictureFlow::clear()
{
    qDeleteAll(d->state->images);
    d->state->images.clear();
    d->state->reset();
    clearPendingMove();
    triggerRender();
}

void PictureFlow::showPrevious()
{
    requestMove(eFlowDirectionPrevious);
}

void PictureFlow::showNext()
{
    requestMove(eFlowDirectionNext);
}

void PictureFlow::requestMove(emPictureFlowDirection direction)
{
    const bool next = direction == eFlowDirectionNext;
    const int c = d->state->centerIndex;
    // Moves past either end are refused, e.g. showNext with 5 slides and the centre at 4.
    if (next ? c >= slideCount() - 1 : c <= 0)
        return;
    // A busy lock drops the move, and so does one already pending: moves go one at a time.
    if (!m_moveLock.tryLockForWrite())
        return;
    if (m_pendingMove != eFlowDirectionNone) {
        m_moveLock.unlock();
        return;
    }
    m_pendingMove = direction;
    const int along = next ? 1 : -1; // the animator's step of a move this way
    const int step = d->animator->step;
    // A move against the running animation goes to start. A move along it pushes the target to two
    // past the centre, clamped. An idle animator starts a one-slide move.
    if (step == -along)
        d->animator->start(c); // changes nothing while the animation runs
    else if (step == along)
        d->animator->target = next ? qMin(c + 2, slideCount() - 1) : qMax(c - 2, 0);
    else
        d->animator->start(c + along);
    m_moveLock.unlock();
}

void PictureFlow::showSlide(int index)
{
    // Without slides there is nowhere to go: clamping would aim the move at -1.
    if (slideCount() == 0)
        return;
    index = qMax(index, 0);
    index = qMin(slideCount() - 1, index);
    // centerSlot.imageIndex follows the animator's centre, so asking for the slide already centred
    // starts nothing.
    if (index == d->state->centerSlot.imageIndex)
        return;
    d->animator->start(index);
}

void PictureFlow::render()
{
    d->renderer->dirty = true;
    update();
}

void PictureFlow::triggerRender()
{
    d->triggerTimer.setSingleShot(true);
    // Restarting the zero-delay timer folds the changes of one event-loop pass into a single
    // render.
    d->triggerTimer.start(0);
}

int PictureFlow::getLatestCenterPictureIndex()
{
    QReadLocker lock(&m_moveLock);
    const int c = d->state->centerIndex;
    // Reports where the pending move will land, e.g. centre 3 with next pending gives 4; next at
    // the last slide stays put.
    if (c > 0 && m_pendingMove == eFlowDirectionPrevious)
        return c - 1;
    if (m_pendingMove == eFlowDirectionNext)
        return c < slideCount() - 1 ? c + 1 : c;
    return c;
}

emPictureFlowDirection PictureFlow::getPictureFlowDirection()
{
    return m_autoTurnDirection;
}

void PictureFlow::paintEvent(QPaintEvent*)
{
    d->renderer->paint();
}

void PictureFlow::resizeEvent(QResizeEvent* event)
{
    triggerRender();
    QWidget::resizeEvent(event);
}

void PictureFlow::mousePressEvent(QMouseEvent* event)
{
    // The width is split in thirds: the right third moves on, the left third moves back, and the
    // middle is the centre slide.
    const int x = qRound(event->localPos().x());
    const int w = width();
    // A press exactly on either boundary counts as the middle.
    if (x > (2 * w) / 3) {
        showNext();
    } else if (x < w / 3) {
        showPrevious();
    } else {
        // A move asked for (as by the page's automatic turn) whose first tick has not come
        // yet still shows the centre slide where it was: the press is on that slide, so the
        // move is dropped and the slide the centre will show is the one pressed.
        bool moveUnstarted = false;
        {
            QReadLocker lock(&m_moveLock);
            moveUnstarted = m_pendingMove != eFlowDirectionNone
                            && d->animator->position == d->state->centerIndex * 65536;
        }
        if (moveUnstarted)
            setCenterIndex(d->state->centerIndex);
        emit sigCenterImageClicked();
    }
}

void PictureFlow::keyPressEvent(QKeyEvent* event)
{
    const bool ctrlOnly = event->modifiers() == Qt::ControlModifier;
    if (event->key() == Qt::Key_Right) {
        // Ctrl alone jumps ten slides, clamped by showSlide; any other modifiers step one slide.
        ctrlOnly ? showSlide(centerIndex() + 10) : showNext();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Left) {
        ctrlOnly ? showSlide(centerIndex() - 10) : showPrevious();
        event->accept();
        return;
    }
    event->ignore();
}

void PictureFlow::updateAnimation()
{
    const int oldCenter = d->state->centerIndex;
    // The centre is read before and after the tick; a change emits centerIndexChanged and frees
    // the way for the next move.
    d->animator->update();
    triggerRender();
    const int c = d->state->centerIndex;
    if (c != oldCenter) {
        emit centerIndexChanged(c);
        clearPendingMove();
    }
    // The automatic turn heads next at the first slide and previous at the last; with a single
    // slide c is 0, so next is chosen.
    if (c <= 0)
        m_autoTurnDirection = eFlowDirectionNext;
    else if (c >= slideCount() - 1)
        m_autoTurnDirection = eFlowDirectionPrevious;
}

void PictureFlow::clearPendingMove()
{
    // The write lock waits for readers such as getLatestCenterPictureIndex and the middle-press
    // check.
    QWriteLocker lock(&m_moveLock);
    m_pendingMove = eFlowDirectionNone;
}
