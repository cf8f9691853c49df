#pragma once
// The preview of a column of actions on the list pages.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "VEXActionLibGlobal.h"

#include <QWidget>

class VEXACTIONLIB_EXPORT ActionListItemPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ActionListItemPreview(QWidget* parent = nullptr);
    ~ActionListItemPreview() override;

public slots:
    void OnIsCollectResult(int requestID, int nActionID, int nRet);
};
