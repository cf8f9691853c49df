#pragma once
// The promotion page.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "ActItemData.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class BusinessPromoteData;

class VEXACTIONLIB_EXPORT BusinessPromoteWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BusinessPromoteWidget(QWidget* parent = nullptr);
    ~BusinessPromoteWidget() override;

    void requestRankActionList();

signals:
    void sigOnGoBackClicked();
    void sigOnActionUpload(int nSchemId);
    void sigDetailedActionPreviewClicked(int nPageId, ActItemData itemData);

public slots:
    void slotUpdateData(BusinessPromoteData* pPromoteItem);
};
