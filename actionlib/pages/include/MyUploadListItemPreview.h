#pragma once
// A column of the user's own uploads: the hovered row offers a delete button
// ("pbMyUploadDelete"), and the rows show the review state of each upload. The deletion's
// answer is taken by the my-uploads page, which loads its page again.
#include "IActionListItemPreview.h"

class VEXACTIONLIB_EXPORT MyUploadListItemPreview : public IActionListItemPreview
{
public:
    explicit MyUploadListItemPreview(QWidget* parent = nullptr);

    void OnCellEntered(int row, int column) override;

protected:
    // Deletes the current item's upload at once (no confirmation).
    void onFirstBtn() override;
};
