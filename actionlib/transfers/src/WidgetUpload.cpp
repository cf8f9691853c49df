#include "WidgetUpload.h"

WidgetUpload::WidgetUpload(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WidgetUpload"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    hide();
}

WidgetUpload::~WidgetUpload() = default;
