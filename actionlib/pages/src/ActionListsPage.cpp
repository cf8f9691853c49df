#include "ActionListsPage.h"

ActionListsPage::ActionListsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ActionListsPage"));
}

ActionListsPage::~ActionListsPage() = default;

void ActionListsPage::SetQueryAction(emActionGroup, emActionType) {}
void ActionListsPage::setButtonCurrentChecked(emActionGroup, emActionType) {}
void ActionListsPage::SetUserLogIn(bool) {}
