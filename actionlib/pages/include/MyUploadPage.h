#pragma once
// The my-uploads page.
// Stand-in of the library page: it carries the operations and signals the main window
// uses and does nothing else until the page itself is built.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class VEXACTIONLIB_EXPORT MyUploadPage : public QWidget
{
    Q_OBJECT
public:
    explicit MyUploadPage(QWidget* parent = nullptr);
    ~MyUploadPage() override;

    void requestUploadActions(emActionType eType);
    // The category the page shows now.
    emActionType currentActionType() const { return m_eActionType; }

signals:
    void SigActionPreviewClicked(ActItemData itemData);

public slots:
    void onCancelMyUpload(int requestID, int nActionID, int nRet);

private:
    emActionType m_eActionType = eTypeAll;
};
