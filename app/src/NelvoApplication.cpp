#include "NelvoApplication.h"

#include "MainWindowWidget.h"

#include <QWindow>

NelvoApplication::NelvoApplication(const QString& appId, int& argc, char** argv)
    : QtSingleApplication(appId, argc, argv)
{
}

bool NelvoApplication::notify(QObject* receiver, QEvent* event)
{
    // A move over anything but the main window gives up its resize cursor. The main
    // window's own platform window is the main window too: the move goes on from there to
    // the widget under the pointer, which decides.
    if (event->type() == QEvent::MouseMove && m_pMainWindow
        && !qobject_cast<MainWindowWidget*>(receiver)
        && !(receiver && receiver == m_pMainWindow->windowHandle()))
        m_pMainWindow->UnsetCursor();
    return QtSingleApplication::notify(receiver, event);
}
