#pragma once
// Upload step 2: the action's details.
// Stand-in of the dialog: it carries what the main window uses until the dialog is built.
#include "VEXActionLibGlobal.h"

#include <QWidget>

class WidgetUploadAddAction;

class VEXACTIONLIB_EXPORT WidgetUpload : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetUpload(QWidget* parent = nullptr);
    ~WidgetUpload() override;

    // The step-1 dialog, set by the main window.
    WidgetUploadAddAction* m_pWidgetUploadAddAction = nullptr;
};
