#include "ActionLibResources.h"

// Q_INIT_RESOURCE must be called outside any namespace.
static void registerActionLibResources()
{
    Q_INIT_RESOURCE(vexactionlib);
}

void initActionLibResources()
{
    static const bool registered = (registerActionLibResources(), true);
    Q_UNUSED(registered);
}
