#pragma once
// The promotion page: one promotion scheme with its detailed picture, its description, a
// "Join In" button that starts an upload for the scheme, and its ranking (the first 10
// rows, painted by UserRankItemDelegate). A press on a ranked action's uploader opens that
// action's detail page.
//
// The page shows the scheme it was opened for (slotUpdateData called by the main window).
// The client announces a scheme again, through CActUpdateMangr::sigOnUpdatePromoteData
// connected to slotUpdateData, when its ranking has arrived; such an announcement is taken
// only for the scheme shown - one about another scheme neither switches the page nor
// renumbers that scheme's ranking. The schemes belong to CActionLibDataPool.
#include "ActItemData.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class BusinessPromoteData;
class UserRankItem;
class UserRankItemDelegate;
namespace Ui {
class BusinessPromoteWidget;
}

class VEXACTIONLIB_EXPORT BusinessPromoteWidget : public QWidget
{
    Q_OBJECT
public:
    // The page id under which the main window knows this page.
    static constexpr int kPageId = 5;
    // Rows of the ranking shown; every row of the scheme is numbered.
    static constexpr int kShownRankRows = 10;

    explicit BusinessPromoteWidget(QWidget* parent = nullptr);
    ~BusinessPromoteWidget() override;

    // Empties the shown scheme's ranking and asks the client for it again; the request id,
    // or -1 without a shown scheme or without a client (the ranking is kept then).
    int requestRankActionList();
    // The scheme shown, or null before the first one.
    BusinessPromoteData* shownScheme() const { return m_pPromoteData; }

    void addItem(const UserRankItem& item);
    void setCoverImage(const QString& path);
    void resetUI();
    void initWidget();

signals:
    void sigOnGoBackClicked();
    void sigOnActionUpload(int nSchemId);
    void sigDetailedActionPreviewClicked(int nPageId, ActItemData item);

public slots:
    void slotUpdateData(BusinessPromoteData* pData);

private slots:
    void slotOnDetailedActionPreviewClicked(ActItemData item);
    void slotOnJoinInClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupWidget();
    void setDefaultStyle();
    void showScheme(BusinessPromoteData* pData);

    Ui::BusinessPromoteWidget* m_ui = nullptr;
    UserRankItemDelegate* m_pRankDelegate = nullptr;
    BusinessPromoteData* m_pPromoteData = nullptr; // owned by the pool
};
