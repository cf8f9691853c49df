#pragma once
// The recommended-topic page.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "ActItemData.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class RecommendActItemData;

class VEXACTIONLIB_EXPORT ActionRecommendPage : public QWidget
{
    Q_OBJECT
public:
    explicit ActionRecommendPage(QWidget* parent = nullptr);
    ~ActionRecommendPage() override;

    void updateData(RecommendActItemData* pRecommendItem);

signals:
    void sigGoBack();
    void sigActionDetailedClicked(int nPageId, ActItemData itemData);
};
