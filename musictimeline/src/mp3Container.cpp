/*
 * Places the timeline widget above a horizontal scroll bar and keeps the two in step. Moves of the
 * scroll bar go to the timeline, and the timeline's range and cell-index signals set the bar's
 * range, steps and value.
 */
#include "mp3Container.h"

#include "MP3Widget.h"
#include "ui_mp3Container.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QWheelEvent>

mp3Container::mp3Container(QWidget* parent)
    : QWidget(parent), ui(new Ui_mp3Container)
{
    ui->setupUi(this);
    m_pMP3Widget = new MP3Widget(this);
    m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setFixedHeight(18);
    ui->verticalLayout->addWidget(m_pMP3Widget);
    ui->verticalLayout->addWidget(m_pScrollBar);

    connect(m_pScrollBar, &QScrollBar::valueChanged, m_pMP3Widget,
            &MP3Widget::OnScrollBarValueChanged);
    connect(m_pMP3Widget, &MP3Widget::SigRangeChanged, this, &mp3Container::OnRangeChanged);
    connect(m_pMP3Widget, &MP3Widget::SigCellIndexChanged, this,
            &mp3Container::OnCellIndexChanged);
}

mp3Container::~mp3Container()
{
    delete ui;
}

void mp3Container::OnRangeChanged(int min, int max, int nStep)
{
    m_pScrollBar->setRange(min, max);
    // Single and page step are both the cell step, so one page scrolls exactly one cell.
    if (m_pScrollBar->singleStep() != nStep) {
        m_pScrollBar->setSingleStep(nStep);
        m_pScrollBar->setPageStep(nStep);
    }
}

void mp3Container::OnCellIndexChanged(int index)
{
    // Cell 4 with a step of 50 gives 200. setValue emits valueChanged only on a change, and that
    // signal reaches the timeline.
    m_pScrollBar->setValue(index * m_pScrollBar->pageStep());
}

void mp3Container::wheelEvent(QWheelEvent* event)
{
    // The timeline ignores the wheel; the scroll bar scrolls by its own steps.
    auto* forwarded = new QWheelEvent(event->position(), event->globalPosition(),
                                      event->pixelDelta(), event->angleDelta(),
                                      event->buttons(), event->modifiers(), event->phase(),
                                      event->inverted(), event->source());
    // The copy is posted rather than sent, so the event loop delivers it later, takes ownership of
    // it and deletes it.
    QCoreApplication::postEvent(m_pScrollBar, forwarded);
}

void mp3Container::paintEvent(QPaintEvent*)
{
    // Lets a style sheet paint the container's background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
