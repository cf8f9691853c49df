#pragma once
// An add-cover form for the upload dialogs: a close button, a title, a picture area and OK
// and Cancel buttons. Nothing opens it and none of its buttons is connected.
#include "VEXActionLibGlobal.h"

#include <QWidget>

class Ui_WidgetUploadAddCover;

class VEXACTIONLIB_EXPORT WidgetUploadAddCover : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetUploadAddCover(QWidget* parent = nullptr);
    ~WidgetUploadAddCover() override;

private:
    Ui_WidgetUploadAddCover* m_ui = nullptr;
};
