/*
 * Helpers for the upload dialogs: applying the upload style sheet once the action-library
 * resources are initialised, turning a byte count into a whole percentage, and building a chooser
 * filter that repeats its entry.
 */
#include "UploadDialogSupport.h"

#include "ActionLibResources.h"
#include "VEXWidget.h"

#include <limits>

namespace UploadDialogSupport {

void applyUploadStyle(QWidget* dialog)
{
    initActionLibResources();
    VEXWidget::setDefaultStyle(dialog, ActionLibStyle::uploadStyleSheet());
}

int percentOf(qint64 sent, qint64 total)
{
    if (total <= 0)
        return -1;
    const double percent = double(sent) / double(total) * 100.0;
    // A result of -1 or below, or one past int's maximum, gives -1; sent 50 of total 200 gives 25.
    if (!(percent > -1.0) || percent >= double(std::numeric_limits<int>::max()))
        return -1;
    return int(percent);
}

QString doubledFilter(const QString& name, const char* patterns)
{
    const QString entry = QStringLiteral("%1(%2)").arg(name, QString::fromUtf8(patterns));
    return entry + QStringLiteral(";;") + entry;
}

} // namespace UploadDialogSupport
