#include "shell/instancechannel.h"

#include "core/handover.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a connection may take to say its one line.
constexpr int MessageTimeLimitMs = 5000;

// A connected socket that closes itself.
class UnixSocket
{
public:
    explicit UnixSocket(const QString &path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (m_fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, name.constData(), name.size());
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~UnixSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UnixSocket(const UnixSocket &) = delete;
    UnixSocket &operator=(const UnixSocket &) = delete;

    bool connected() const { return m_connected; }

    bool writeAll(const QByteArray &bytes) const
    {
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + written, bytes.size() - written, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            written += n;
        }
        return true;
    }

    // Reads until `expected` has arrived, the peer closes, or the time is up.
    bool receive(const QByteArray &expected, int timeLimitMs) const
    {
        QByteArray received;
        pollfd readable {m_fd, POLLIN, 0};
        while (received.size() < expected.size()) {
            const int ready = ::poll(&readable, 1, timeLimitMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char buffer[64];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            received.append(buffer, n);
        }
        return received.startsWith(expected);
    }

private:
    int m_fd;
    bool m_connected = false;
};

} // namespace

InstanceChannel::InstanceChannel(const QString &directory, QObject *parent)
    : QObject(parent), m_directory(directory)
{ }

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString InstanceChannel::socketPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("tarnwick.socket"));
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
    const UnixSocket socket(socketPath());
    if (!socket.connected())
        return Delivery::NoneRunning;
    if (!socket.writeAll(HandOver::message(address)))
        return Delivery::NotTaken;
    return socket.receive(HandOver::Accepted, timeLimitMs) ? Delivery::Delivered : Delivery::NotTaken;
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
        connection->write(HandOver::Accepted);
        connection->disconnectFromServer();
        emit addressReceived(*address);
    });
}
