/*
 * Client side of the single-program hand-over. deliver connects to the Unix socket at socketPath,
 * sends HandOver::message(address) and waits for HandOver::Accepted. UnixSocket owns the
 * descriptor, so it is closed on every return path. A failed connect means no program runs, while
 * a failed send or a missing answer means one runs but did not take the address. endOfStart maps
 * that outcome to an exit status, or to none, in which case the caller goes on to start itself.
 */
#include "core/handoverclient.h"

#include "core/handover.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A connected socket that closes itself.
class UnixSocket
{
public:
    // The socket is made in the initialiser. m_connected stays false when that failed or when the
    // encoded path doesn't fit sun_path with room for its ending zero.
    explicit UnixSocket(const QString &path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (m_fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return;
        // address was zero-filled, so copying size() bytes leaves the path terminated.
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
            // MSG_NOSIGNAL makes a peer that has gone away give an error here instead of a
            // SIGPIPE, which would end the program.
            const ssize_t n = ::send(m_fd, bytes.constData() + written, bytes.size() - written, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            // Apart from an interrupted call, a result of zero or less counts as failure and
            // nothing more is sent.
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
            // The limit applies to each wait, not to the whole exchange, so a peer that sends byte
            // by byte may take longer in total.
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
        // Reading stops once at least expected.size() bytes have come, and only that prefix is
        // compared; any extra bytes of the last chunk are ignored.
        return received.startsWith(expected);
    }

private:
    int m_fd;
    bool m_connected = false;
};

} // namespace

namespace HandOverClient {

QString defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString socketPath(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("tarnwick.socket"));
}

Delivery deliver(const QString &socketPath, const QString &address, int timeLimitMs)
{
    const UnixSocket socket(socketPath);
    if (!socket.connected())
        return Delivery::NoneRunning;
    if (!socket.writeAll(HandOver::message(address)))
        return Delivery::NotTaken;
    return socket.receive(HandOver::Accepted, timeLimitMs) ? Delivery::Delivered : Delivery::NotTaken;
}

std::optional<int> endOfStart(Delivery delivery)
{
    switch (delivery) {
    case Delivery::Delivered:
        return 0;
    case Delivery::NotTaken:
        std::fputs("tarnwick: the running browser did not take the address\n", stderr);
        return 1;
    case Delivery::NoneRunning:
        break;
    }
    return std::nullopt;
}

} // namespace HandOverClient
