#pragma once
// The library's home page.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QList>
#include <QWidget>

class BusinessPromoteData;
class RecommendActItemData;

class VEXACTIONLIB_EXPORT ActionLibWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ActionLibWidget(QWidget* parent = nullptr);
    // Deletes the banners and schemes it was handed.
    ~ActionLibWidget() override;

    void requestBusinessPromoteList();
    void requestRecommendActionList();
    void UpdatePreviewItemList();

signals:
    void SigMoreBtnClicked(emActionGroup actGroup, emActionType actType);
    void SigActionPreviewClicked(ActItemData itemData);
    void sigRecommendImageClicked(RecommendActItemData* pRecommendItem);
    void sigBusinessPromoteImageClicked(BusinessPromoteData* pPromoteItem);
    void sigOnUpdatePopUpImage(QString sImageFile);

public slots:
    // Keeps each banner (and each scheme) once; they are the page's from here on.
    void slotOnAddRecommendAction(RecommendActItemData* pRecommendItem);
    void slotOnAddBusinessPromoteData(BusinessPromoteData* pPromoteItem);
    void slotOnClickPopUpPage();

private:
    QList<RecommendActItemData*> m_banners;
    QList<BusinessPromoteData*> m_schemes;
};
