#include "QtSingleApplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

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
    if (m_pServer)
        m_pServer->close();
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
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_pServer->listen(m_strServerName)) {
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
