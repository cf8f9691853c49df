#include "ShellResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called outside any namespace.
static void registerNelvotronResources()
{
    Q_INIT_RESOURCE(nelvotron);
}

void initShellResources()
{
    static const bool registered = (registerNelvotronResources(), true);
    Q_UNUSED(registered);
}
