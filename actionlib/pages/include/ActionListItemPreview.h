#pragma once
// A column of online actions whose hovered row offers a favourite button and a download
// button. The buttons show once the web-service client has answered whether the hovered
// action is a favourite of the user; only the answer to the latest question counts.
// Used by the lists, favourites, recommended topic pages and You May Like.
#include "IActionListItemPreview.h"

class VEXACTIONLIB_EXPORT ActionListItemPreview : public IActionListItemPreview
{
    Q_OBJECT
public:
    explicit ActionListItemPreview(QWidget* parent = nullptr);
    ~ActionListItemPreview() override;

    // Whether the current item is a favourite, as last answered.
    bool isFavoured() const { return m_bFavoured; }

public slots:
    void onFirstBtn() override;
    void onSecondBtn() override;
    // The answer of a favourite query, favour or unfavour request.
    void OnIsCollectResult(int requestID, int nActionID, int nRet);

protected slots:
    void OnCellEntered(int row, int column) override;
    void OnDownload();
    void OnCollection();

private:
    QPushButton* m_pFavourBtn = nullptr;
    QPushButton* m_pDownloadBtn = nullptr;
    int m_nFavourRequestId = -1;
    bool m_bFavoured = false;
};
