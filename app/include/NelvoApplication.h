#pragma once
// The program's application: one instance per working folder (QtSingleApplication), and
// the main window's resize cursor given back whenever the mouse moves over anything else.
#include "QtSingleApplication.h"

class MainWindowWidget;

class NelvoApplication : public QtSingleApplication
{
    Q_OBJECT
public:
    NelvoApplication(const QString& appId, int& argc, char** argv);

    void setMainWindow(MainWindowWidget* window) { m_pMainWindow = window; }
    MainWindowWidget* mainWindow() const { return m_pMainWindow; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    MainWindowWidget* m_pMainWindow = nullptr;
};
