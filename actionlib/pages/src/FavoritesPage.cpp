#include "FavoritesPage.h"

FavoritesPage::FavoritesPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FavoritesPage"));
}

FavoritesPage::~FavoritesPage() = default;

void FavoritesPage::requestFavouiteActions(emActionType) {}
void FavoritesPage::OnIsCollectResult(int, int, int) {}
