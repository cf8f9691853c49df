/*
 * Requests each action's download and gathers the ones that fail into one warning. Failures whose
 * package path is not valid share one line, and the rest are grouped by the failure text the
 * client reported, one line for each distinct text.
 */
#include "ActionDownloadStart.h"

#include "ActUpdateMangr.h"
#include "ActionPackagePath.h"
#include "CMessageBox.h"
#include "GlobalConfig.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>

bool ActionDownloadStart::start(const QList<ActItemData>& actions, QWidget* parent)
{
    if (!g_actupdatemgr)
        return false;
    QStringList noAddress;
    QMap<QString, QStringList> notRecorded; // the actions by the reason their record could not be written
    for (const ActItemData& action : actions) {
        // A result of zero or more counts as started; only negative results are sorted below.
        if (g_actupdatemgr->DownloadAct(action) >= 0)
            continue;
        // A negative result with a valid path and no failure text goes into neither list, so it is
        // not reported.
        if (!actionPackagePath(g_sActPath, action.actionPath, action.actionId).valid)
            noAddress << action.actionName;
        else if (!g_actupdatemgr->LastDownloadActFailure().isEmpty())
            notRecorded[g_actupdatemgr->LastDownloadActFailure()] << action.actionName;
    }
    // This is also true when some downloads were refused, as long as there is nothing to tell the
    // user.
    if (noAddress.isEmpty() && notRecorded.isEmpty())
        return true;
    const QString separator = QStringLiteral("\", \"");
    QStringList told;
    if (!noAddress.isEmpty()) {
        told << QCoreApplication::translate("ActionDownloadStart",
                                            "\"%1\" cannot be downloaded: the action library gives no "
                                            "address for its package.")
                    .arg(noAddress.join(separator));
    }
    // QMap keeps its keys sorted, so the reason lines come out in the sorted order of their
    // failure texts.
    for (auto reason = notRecorded.constBegin(); reason != notRecorded.constEnd(); ++reason) {
        told << QCoreApplication::translate("ActionDownloadStart",
                                            "\"%1\" cannot be downloaded: its download could not be recorded "
                                            "in the action folder (%2).")
                    .arg(reason.value().join(separator), reason.key());
    }
    CMessageBox::warning(parent, QString(), told.join(QLatin1Char('\n')));
    return false;
}
