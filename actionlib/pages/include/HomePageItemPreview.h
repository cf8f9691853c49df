#pragma once
// The preview of a row of actions on the home page.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "VEXActionLibGlobal.h"

#include <QWidget>

class VEXACTIONLIB_EXPORT HomePageItemPreview : public QWidget
{
    Q_OBJECT
public:
    explicit HomePageItemPreview(QWidget* parent = nullptr);
    ~HomePageItemPreview() override;

public slots:
    void OnIsCollectResult(int requestID, int nActionID, int nRet);
};
