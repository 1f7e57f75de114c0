#include "shell/instancechannel.h"

#include "core/handover.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

// How long a connection may take to say its one line.
constexpr int MessageTimeLimitMs = 5000;

} // namespace

InstanceChannel::InstanceChannel(const QString &directory, QObject *parent)
    : QObject(parent), m_directory(directory)
{ }

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultDirectory()
{
    return HandOverClient::defaultDirectory();
}

QString InstanceChannel::socketPath() const
{
    return HandOverClient::socketPath(m_directory);
}

void InstanceChannel::lockStart()
{
    QDir().mkpath(m_directory);
    m_startLock
        = std::make_unique<QLockFile>(QDir(m_directory).filePath(QStringLiteral("tarnwick.start.lock")));
    // A lock left by a program that died is taken over; one whose holder hangs is passed by after a while.
    if (!m_startLock->tryLock(10000))
        m_startLock.reset();
}

InstanceChannel::Delivery InstanceChannel::handOver(const QString &address, int timeLimitMs) const
{
    return HandOverClient::deliver(socketPath(), address, timeLimitMs);
}

bool InstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *connection = m_server->nextPendingConnection())
            take(connection);
    });
    bool listening = m_server->listen(socketPath());
    if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // No program answered on it (handOver came first), so the socket is a stale one of a program that
        // died.
        QLocalServer::removeServer(socketPath());
        listening = m_server->listen(socketPath());
    }
    m_startLock.reset();
    // Reading and writing is all a socket needs; Qt leaves the owner's execute bit on as well.
    if (listening)
        QFile::setPermissions(socketPath(), QFile::ReadOwner | QFile::WriteOwner);
    return listening;
}

void InstanceChannel::take(QLocalSocket *connection)
{
    connection->setParent(this);
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    auto *deadline = new QTimer(connection);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, connection, &QLocalSocket::abort);
    deadline->start(MessageTimeLimitMs);
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
        if (!connection->canReadLine()) {
            if (connection->bytesAvailable() > HandOver::MaxMessageBytes)
                connection->abort();
            return;
        }
        const std::optional<QString> address
            = HandOver::addressIn(connection->readLine(HandOver::MaxMessageBytes + 1));
        if (!address) {
            connection->abort();
            return;
        }
        // Answered before the address is shown, so that the later start can end at once.
        connection->write(HandOver::Accepted);
        connection->flush();
        connection->disconnectFromServer();
        emit addressReceived(*address);
    });
}
