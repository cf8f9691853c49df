#pragma once
// A widgets application of which one instance runs per application id and user. The first
// instance listens on a local socket whose name is derived from the id and the user; a
// later instance with the same id finds it there (isRunning) and can hand it a text
// message (sendMessage) before it quits. The running instance reports each message and,
// when asked to, brings its activation window to the front.
//
// The running instance removes its socket when it ends, also when ended by SIGTERM, SIGINT
// or SIGHUP. A socket left behind by an instance that crashed answers no connection and is
// replaced; two instances started at the same moment settle under a lock file, so exactly
// one of them becomes the running one.
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLocalServer;

class QtSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QtSingleApplication(const QString& appId, int& argc, char** argv);
    ~QtSingleApplication() override;

    // True when another instance with the same id already ran when this one was made; such
    // an instance does not listen.
    bool isRunning() const { return m_bOtherRunning; }
    QString id() const { return m_strId; }

    // Sends the message to the running instance; false when there is none or it did not
    // take the message within timeoutMs.
    bool sendMessage(const QString& message, int timeoutMs = 5000);

    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const { return m_pActivationWindow; }

    // The local-socket name of an id for the current user.
    static QString serverNameFor(const QString& appId);

signals:
    void messageReceived(const QString& message);

public slots:
    // Takes the activation window out of the minimised state, raises and activates it.
    void activateWindow();

private:
    void onNewConnection();
    void startOrFindInstance();

    QString m_strId;
    QString m_strServerName;
    bool m_bOtherRunning = false;
    QLocalServer* m_pServer = nullptr;
    QPointer<QWidget> m_pActivationWindow;
    bool m_bActivateOnMessage = false;
};
