#pragma once
// The action detail page.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class VEXACTIONLIB_EXPORT ActionDetailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ActionDetailWidget(QWidget* parent = nullptr);
    ~ActionDetailWidget() override;

    // Asks whether the shown action is a favourite of the current user.
    void SetUserLogIn(bool bLogin);

signals:
    void SigGoBack();
    void sigOnDetailedWidgetMoreClicked(emActionGroup eGroup, emActionType eType);

public slots:
    void slotOnActionPreviewClicked(ActItemData itemData);
    void OnIsCollectResult(int requestID, int nActionID, int nRet);
};
