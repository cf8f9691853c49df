#include "QtSingleApplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

// Bytes of one message on the wire: a QDataStream'd QString, then one acknowledgement byte
// back from the running instance.
const char kAck = 'a';
const int kConnectTimeoutMs = 500;

QString userKey()
{
    return QString::number(static_cast<qulonglong>(::getuid()));
}

// The socket file of the running instance. Closing the server removes it; an instance ended
// by one of these signals removes it in the handler (which may only make async-signal-safe
// calls, hence a plain buffer) and then ends by the signal as it would have without.
const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
char g_socketPath[4096];

void removeSocketAndEnd(int signal)
{
    if (g_socketPath[0])
        ::unlink(g_socketPath);
    // The handler was reset on entry (SA_RESETHAND): the signal, blocked while this runs,
    // takes its default action when the handler returns.
    ::raise(signal);
}

// Signals whose default action ends the process get the handler; a signal that has a
// handler or is ignored keeps it.
void removeSocketWhenEndedBySignal(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || size_t(bytes.size()) >= sizeof(g_socketPath))
        return;
    std::memcpy(g_socketPath, bytes.constData(), size_t(bytes.size()) + 1);
    for (const int signal : kEndingSignals) {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
            || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = removeSocketAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

void keepSocketWhenEndedBySignal()
{
    for (const int signal : kEndingSignals) {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == removeSocketAndEnd)
            ::signal(signal, SIG_DFL);
    }
    g_socketPath[0] = 0;
}

} // namespace

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QApplication(argc, argv),
      m_strId(appId),
      m_strServerName(serverNameFor(appId))
{
    startOrFindInstance();
}

QtSingleApplication::~QtSingleApplication()
{
    if (m_pServer) {
        keepSocketWhenEndedBySignal();
        m_pServer->close();
    }
}

QString QtSingleApplication::serverNameFor(const QString& appId)
{
    const QByteArray digest = QCryptographicHash::hash(
        (appId + QLatin1Char('\n') + userKey()).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("nelvotron-") + QString::fromLatin1(digest.toHex().left(24));
}

void QtSingleApplication::startOrFindInstance()
{
    // Finding a running instance and becoming the running one is one step under a lock, so
    // two instances started together cannot both listen. A lock held by a process that died
    // is taken over (QLockFile knows its owner's process id).
    QLockFile lock(QDir::tempPath() + QLatin1Char('/') + m_strServerName + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.lock();

    QLocalSocket probe;
    probe.connectToServer(m_strServerName);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        probe.disconnectFromServer();
        m_bOtherRunning = true;
        return;
    }

    // Nobody answers: whatever socket file is left belongs to a crashed instance.
    QLocalServer::removeServer(m_strServerName);
    // The handler is in place before the socket exists: a signal that comes as listening
    // starts finds it. QLocalServer makes a plain name's socket in the temporary folder.
    removeSocketWhenEndedBySignal(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + m_strServerName);
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_pServer->listen(m_strServerName)) {
        keepSocketWhenEndedBySignal();
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(m_strServerName),
                 qPrintable(m_pServer->errorString()));
        delete m_pServer;
        m_pServer = nullptr;
        return;
    }
    connect(m_pServer, &QLocalServer::newConnection, this, &QtSingleApplication::onNewConnection);
}

bool QtSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    if (!m_bOtherRunning)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << message;
    }
    socket.write(bytes);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance answers once it has the whole message.
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.read(1) == QByteArray(1, kAck);
}

void QtSingleApplication::onNewConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QString message;
            in >> message;
            if (!in.commitTransaction())
                return; // more bytes to come
            socket->write(QByteArray(1, kAck));
            socket->flush();
            emit messageReceived(message);
            if (m_bActivateOnMessage)
                activateWindow();
        });
    }
}

void QtSingleApplication::setActivationWindow(QWidget* window, bool activateOnMessage)
{
    m_pActivationWindow = window;
    m_bActivateOnMessage = activateOnMessage;
}

void QtSingleApplication::activateWindow()
{
    QWidget* window = m_pActivationWindow;
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
