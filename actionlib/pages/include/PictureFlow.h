#pragma once
// The banner of the action library's home page: slide images in perspective, one facing
// the viewer in the middle and up to six on each side turned away, each with a reflection.
// Moves to a neighbour are animated; a press in the right third moves on, in the left third
// back, in the middle third reports a click on the centre slide.
//
// The scene model (PictureFlowState), the animation (PictureFlowAnimator) and the software
// renderer live in PictureFlowState.h and PictureFlowSoftwareRenderer.h.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QReadWriteLock>
#include <QSize>
#include <QWidget>

class PictureFlowPrivate;

enum emPictureFlowDirection {
    eFlowDirectionNone = 0,
    eFlowDirectionPrevious = 1, // towards lower indexes
    eFlowDirectionNext = 2,     // towards higher indexes
};

class PictureFlow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QSize slideSize READ slideSize WRITE setSlideSize)
    Q_PROPERTY(int slideCount READ slideCount)
    Q_PROPERTY(int centerIndex READ centerIndex WRITE setCenterIndex)

public:
    enum ReflectionEffect {
        eReflectionNone = 0,    // no reflection
        eReflectionPlain = 1,   // a fading mirror image
        eReflectionBlurred = 2, // the mirror image blurred as well
    };
    Q_ENUM(ReflectionEffect)

    explicit PictureFlow(QWidget* parent = nullptr);
    ~PictureFlow() override;

    int slideCount() const;
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& c);
    QSize slideSize() const;
    void setSlideSize(QSize size);
    ReflectionEffect reflectionEffect() const;
    void setReflectionEffect(ReflectionEffect effect);
    QImage slide(int index) const;
    int centerIndex() const;

public slots:
    void addSlide(const QImage& image);
    void addSlide(const QPixmap& pixmap);
    void setSlide(int index, const QImage& image);
    void setSlide(int index, const QPixmap& pixmap);
    // Ends a running move at once and forgets a pending one.
    void setCenterIndex(int index);
    // Removes every slide (the centre index keeps its value) and forgets a pending move.
    void clear();
    void showPrevious();
    void showNext();
    void showSlide(int index);
    void render();
    void triggerRender();
    // The slide the centre shows once the pending move has taken place.
    int getLatestCenterPictureIndex();
    // The way an automatic turn should go; flips at either end of the row.
    emPictureFlowDirection getPictureFlowDirection();

signals:
    void centerIndexChanged(int index);
    void sigCenterImageClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void updateAnimation();

private:
    // showNext and showPrevious: start a move unless one is pending.
    void requestMove(emPictureFlowDirection direction);
    void clearPendingMove();

    PictureFlowPrivate* d;
    emPictureFlowDirection m_pendingMove = eFlowDirectionNone;
    emPictureFlowDirection m_autoTurnDirection = eFlowDirectionNext;
    QReadWriteLock m_moveLock; // guards m_pendingMove; not recursive
};
