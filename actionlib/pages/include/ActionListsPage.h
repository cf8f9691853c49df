#pragma once
// The action list page.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class VEXACTIONLIB_EXPORT ActionListsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ActionListsPage(QWidget* parent = nullptr);
    ~ActionListsPage() override;

    void SetQueryAction(emActionGroup eGroup, emActionType eType);
    void setButtonCurrentChecked(emActionGroup eGroup, emActionType eType);
    void SetUserLogIn(bool bLogin);

signals:
    void SigActionPreviewClicked(ActItemData itemData);
};
