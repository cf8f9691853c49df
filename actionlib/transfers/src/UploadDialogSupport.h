#pragma once
// What both upload steps share: their style sheet, the whole percentage of an upload's
// progress, and the file choosers' filters.
#include <QString>
#include <QtGlobal>

class QWidget;

namespace UploadDialogSupport {

// Applies ":/res/qss/vexactionupload.qss" (its text up to the first NUL) to the dialog.
void applyUploadStyle(QWidget* dialog);

// The whole percentage of sent in total, truncated; -1 when there is none to take: an
// unknown total (0 or less), or a value no int holds.
int percentOf(qint64 sent, qint64 total);

// "<name>(<patterns>);;<name>(<patterns>)": the choosers offer their one kind twice.
QString doubledFilter(const QString& name, const char* patterns);

} // namespace UploadDialogSupport
