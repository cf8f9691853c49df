#pragma once
// The promotion pop-up.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "VEXActionLibGlobal.h"
#include "VEXWidget.h"

#include <QString>

class VEXACTIONLIB_EXPORT CPromotePopUpWidget : public VEXWidget
{
    Q_OBJECT
public:
    explicit CPromotePopUpWidget(QWidget* parent = nullptr);
    ~CPromotePopUpWidget() override;

    void updateImage(const QString& strImageFile);

signals:
    void sigOnImageClicked();
    void sigSwitchTab(int nTabId);
};
