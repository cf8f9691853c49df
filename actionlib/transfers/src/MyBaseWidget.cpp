/*
 * A frameless, translucent top-level window built from its generated form. The constructor applies
 * the action-library page style sheet. Each paint runs VEXWidget's painting before QWidget's own,
 * and the close button's slot closes the window through OnClose.
 */
#include "MyBaseWidget.h"
#include "ui_MyBaseWidget.h"

#include "ActionLibResources.h"
#include "VEXWidget.h"

MyBaseWidget::MyBaseWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_MyBaseWidget)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setDefaultStyle();
}

MyBaseWidget::~MyBaseWidget()
{
    delete m_ui;
}

void MyBaseWidget::OnClose()
{
    close();
}

void MyBaseWidget::setDefaultStyle()
{
    initActionLibResources();
    VEXWidget::setDefaultStyle(this, ActionLibStyle::pagesStyleSheet());
}

void MyBaseWidget::paintEvent(QPaintEvent* event)
{
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}

void MyBaseWidget::on_PushButton_close_clicked()
{
    OnClose();
}
