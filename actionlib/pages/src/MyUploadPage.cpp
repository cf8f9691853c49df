#include "MyUploadPage.h"

MyUploadPage::MyUploadPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FavoritesPage"));
}

MyUploadPage::~MyUploadPage() = default;

void MyUploadPage::requestUploadActions(emActionType) {}
void MyUploadPage::onCancelMyUpload(int, int, int) {}
