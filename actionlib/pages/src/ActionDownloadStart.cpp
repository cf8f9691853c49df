#include "ActionDownloadStart.h"

#include "ActUpdateMangr.h"
#include "ActionPackagePath.h"
#include "CMessageBox.h"
#include "GlobalConfig.h"

#include <QCoreApplication>
#include <QStringList>

bool ActionDownloadStart::start(const QList<ActItemData>& actions, QWidget* parent)
{
    if (!g_actupdatemgr)
        return false;
    QStringList cannotStart;
    for (const ActItemData& action : actions) {
        if (g_actupdatemgr->DownloadAct(action) < 0
            && !actionPackagePath(g_sActPath, action.actionPath, action.actionId).valid)
            cannotStart << action.actionName;
    }
    if (cannotStart.isEmpty())
        return true;
    CMessageBox::warning(parent, QString(),
                         QCoreApplication::translate("ActionDownloadStart",
                                                     "\"%1\" cannot be downloaded: the action library gives no "
                                                     "address for its package.")
                             .arg(cannotStart.join(QStringLiteral("\", \""))));
    return false;
}
