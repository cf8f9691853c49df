/*
 * A title-bar strip made of a title label that takes the spare width and a flat 16-by-16 close
 * button pinned to the right. A click on the button is passed on as sigClose. Painting lets the
 * style sheet draw the bar's background first, then does the ordinary widget painting.
 */
#include "MyTitleBar.h"

#include "VEXWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MyTitleBar::MyTitleBar(QWidget* parent)
    : QWidget(parent)
{
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(6);
    m_pLayout->setContentsMargins(10, 0, 10, 0);

    m_pTitleLabel = new QLabel(this);
    m_pTitleLabel->setObjectName(QStringLiteral("labelTitle"));
    m_pLayout->addWidget(m_pTitleLabel, 1);

    // A plain cross until the dialog's style sheet gives the button its picture.
    m_pCloseButton = new QPushButton(QStringLiteral("\u00d7"), this);
    m_pCloseButton->setObjectName(QStringLiteral("pbClose"));
    m_pCloseButton->setFlat(true);
    m_pCloseButton->setFixedSize(16, 16);
    // Without focus, a click on the cross leaves keyboard focus where it was in the dialog.
    m_pCloseButton->setFocusPolicy(Qt::NoFocus);
    m_pCloseButton->setToolTip(tr("Close"));
    m_pLayout->addWidget(m_pCloseButton, 0, Qt::AlignRight | Qt::AlignVCenter);

    // A signal-to-signal connection, so the owner only has to listen for sigClose.
    connect(m_pCloseButton, &QPushButton::clicked, this, &MyTitleBar::sigClose);
}

MyTitleBar::~MyTitleBar() = default;

void MyTitleBar::setLayoutMargins(int left, int top, int right, int bottom)
{
    m_pLayout->setContentsMargins(left, top, right, bottom);
}

void MyTitleBar::paintEvent(QPaintEvent* event)
{
    // The cast picks the overload of VEXWidget::paintEvent that takes a widget.
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}
