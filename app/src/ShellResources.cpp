/*
 * Registers the compiled resource bundle once and applies style sheets read from it.
 * initShellResources must run before applyShellStyleSheet reads a ":/" path.
 */
#include "ShellResources.h"

#include <QFile>
#include <QWidget>
#include <QtGlobal>

// Q_INIT_RESOURCE must be called outside any namespace.
static void registerNelvotronResources()
{
    Q_INIT_RESOURCE(nelvotron);
}

void initShellResources()
{
    // A function-local static runs the registration only on the first call.
    static const bool registered = (registerNelvotronResources(), true);
    Q_UNUSED(registered);
}

bool applyShellStyleSheet(QWidget* widget, const QString& resource)
{
    QFile file(resource);
    if (!widget || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // Bytes after the first NUL are dropped, and the rest is read as Latin-1.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    widget->setStyleSheet(QString::fromLatin1(bytes));
    return true;
}
