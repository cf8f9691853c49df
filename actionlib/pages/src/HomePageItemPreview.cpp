#include "HomePageItemPreview.h"

HomePageItemPreview::HomePageItemPreview(QWidget* parent)
    : QWidget(parent)
{
}

HomePageItemPreview::~HomePageItemPreview() = default;

void HomePageItemPreview::OnIsCollectResult(int, int, int) {}
