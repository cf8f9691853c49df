#pragma once
// "You May Like", the column at the right of the action detail page: up to eight actions
// of the shown action's type from the first page of a list query, the shown action left
// out, and a "More..." button that leads to the full list. The detail page connects the
// client's SigItemDate to slotOnItemDate and, for every shown action, calls resetUI,
// setCurrentItemData and requestForYouMayLikeAction in that order.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class ActionListItemPreview;
class Ui_ActionYouMayLikeWidget;

class VEXACTIONLIB_EXPORT ActionYouMayLikeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ActionYouMayLikeWidget(QWidget* parent = nullptr);
    ~ActionYouMayLikeWidget() override;

    // Asks for the first page of the group and type; answers of earlier requests are dropped.
    void requestForYouMayLikeAction(emActionGroup eGroup, emActionType eType);
    // The action on show, which is never suggested.
    void setCurrentItemData(const ActItemData& itemData);
    // Empties the list (the pending request stays).
    void resetUI();

    ActionListItemPreview* listPreview() const { return m_pListPreview; }
    int pendingRequestId() const { return m_nPendingRequestId; }

public slots:
    void slotOnItemDate(int requestID, ActItemData itemData, int nTotalPage);
    void slotOnMoreClicked();

signals:
    void sigOnMoreClicked();
    void sigOnActionPreviewClicked(ActItemData itemData);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initUI();

    int m_nPendingRequestId = -1;
    ActItemData m_currentItem;
    ActionListItemPreview* m_pListPreview = nullptr;
    Ui_ActionYouMayLikeWidget* ui = nullptr;
};
