#include "ActionListItemPreview.h"

ActionListItemPreview::ActionListItemPreview(QWidget* parent)
    : QWidget(parent)
{
}

ActionListItemPreview::~ActionListItemPreview() = default;

void ActionListItemPreview::OnIsCollectResult(int, int, int) {}
