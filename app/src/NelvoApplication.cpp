#include "NelvoApplication.h"

#include "MainWindowWidget.h"

NelvoApplication::NelvoApplication(const QString& appId, int& argc, char** argv)
    : QtSingleApplication(appId, argc, argv)
{
}

bool NelvoApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && m_pMainWindow
        && !qobject_cast<MainWindowWidget*>(receiver))
        m_pMainWindow->UnsetCursor();
    return QtSingleApplication::notify(receiver, event);
}
