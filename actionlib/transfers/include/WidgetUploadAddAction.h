#pragma once
// Upload step 1: the action file and its music.
// Stand-in of the dialog: it carries what the main window uses until the dialog is built.
#include "VEXActionLibGlobal.h"

#include <QWidget>

class WidgetUpload;

class VEXACTIONLIB_EXPORT WidgetUploadAddAction : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetUploadAddAction(QWidget* parent = nullptr);
    ~WidgetUploadAddAction() override;

    void ClearContents();
    // The promotion scheme the next upload joins; -1 for none.
    void setSchemId(int nSchemId);

    // The step-2 dialog, set by the main window.
    WidgetUpload* m_pWidgetUpload = nullptr;

private:
    int m_nSchemId = -1;
};
