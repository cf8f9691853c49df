/*
 * A widget that sets up its generated form in the constructor, owns m_ui and deletes it on
 * destruction.
 */
#include "WidgetUploadAddCover.h"
#include "ui_WidgetUploadAddCover.h"

WidgetUploadAddCover::WidgetUploadAddCover(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_WidgetUploadAddCover)
{
    m_ui->setupUi(this);
}

WidgetUploadAddCover::~WidgetUploadAddCover()
{
    delete m_ui;
}
