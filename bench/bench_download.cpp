// The rate of a 1 GiB download saved by the browser window (the real engine, the Downloads window open)
// against curl's rate from the same local server in the same run. The server streams the file from one
// buffer, so neither side waits on the server's memory. The figure is the browser's rate over curl's; the
// target is 0.9 or more. Prints figures; never fails on them.
//
//   bench_download [ignored: the path of the built program] [MiB, default 1024]

#include "browser/browserwindow.h"
#include "components/engine/webengine.h"
#include "realenginewindow.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr int DefaultMiB = 1024;

// An HTTP server on 127.0.0.1 with one answer: `size` bytes as an attachment named "large.bin", sent from one
// 1 MiB buffer, one thread per connection.
class StreamServer
{
public:
    explicit StreamServer(qint64 size) : m_size(size), m_chunk(MiB, 'd')
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptConnections(); });
    }
    ~StreamServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (std::thread &connection : m_connections)
            connection.join();
    }
    quint16 port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/large.bin").arg(m_port); }

private:
    void acceptConnections()
    {
        while (!m_stopping) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            m_connections.emplace_back([this, connection] { serve(connection); });
        }
    }
    void serve(int connection)
    {
        // The request itself does not matter: every request gets the file.
        char request[8192];
        (void)::recv(connection, request, sizeof request, 0);
        const QByteArray head
            = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(m_size)
            + "\r\nContent-Disposition: attachment; filename=\"large.bin\"\r\nConnection: close\r\n\r\n";
        bool ok = ::send(connection, head.constData(), head.size(), MSG_NOSIGNAL) == head.size();
        for (qint64 sent = 0; ok && sent < m_size && !m_stopping;) {
            const qint64 part = std::min<qint64>(m_chunk.size(), m_size - sent);
            const ssize_t written = ::send(connection, m_chunk.constData(), size_t(part), MSG_NOSIGNAL);
            ok = written > 0;
            sent += written;
        }
        ::close(connection);
    }

    qint64 m_size;
    QByteArray m_chunk;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

// curl's time for the whole file into `path`, in seconds; negative when it failed.
double curlSeconds(const QString &url, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    const int status = QProcess::execute(QStringLiteral("curl"),
        {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--output"), path, url});
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QFile::remove(path);
    return status == 0 ? seconds : -1;
}

// Waits in an event loop that wakes at each of the engine's download events. QTest::qWaitFor sleeps between
// its rounds of events, and this thread is the engine's too: its sleeps would slow the download itself.
bool waitForDownloads(WebEngine *engine, const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(engine, &WebEngine::downloadProgress, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(engine, &WebEngine::downloadComplete, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(100);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const qint64 size = (argc > 2 ? std::max(1, atoi(argv[2])) : DefaultMiB) * MiB;
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::printf("bench_download: skipped, curl is not installed\n");
        return 0;
    }

    StreamServer server(size);
    QTemporaryDir downloads;
    if (server.port() == 0 || !downloads.isValid()) {
        std::fprintf(stderr, "bench_download: no server or no directory to save into\n");
        return 1;
    }
    RealEngineWindow window;
    window.downloadDirectory = downloads.path();
    if (!window.start()) {
        std::fprintf(stderr, "bench_download: the window did not start\n");
        return 1;
    }
    WebEngine *engine = WindowControls(window.browser()).ctlWebBrowser;

    const double curlBefore = curlSeconds(server.url(), downloads.filePath(QStringLiteral("curl.bin")));

    QElapsedTimer clock;
    clock.start();
    WindowControls(window.browser()).cboAddress->setEditText(server.url());
    QTest::keyClick(WindowControls(window.browser()).cboAddress, Qt::Key_Return);
    const bool began = waitForDownloads(
        engine, [&] { return engine->runningDownloads() > 0; }, 30000);
    const bool ended = began
        && waitForDownloads(
            engine, [&] { return engine->runningDownloads() == 0; }, 600000);
    const double browserSeconds = double(clock.nsecsElapsed()) / 1e9;
    const QString saved = downloads.filePath(QStringLiteral("large.bin"));
    const qint64 savedSize = QFileInfo(saved).size();
    QFile::remove(saved);

    const double curlAfter = curlSeconds(server.url(), downloads.filePath(QStringLiteral("curl.bin")));
    if (!ended || savedSize != size || curlBefore <= 0 || curlAfter <= 0) {
        std::fprintf(stderr,
            "bench_download: a download failed (browser saved %lld of %lld bytes; curl %s)\n",
            static_cast<long long>(savedSize), static_cast<long long>(size),
            curlBefore > 0 && curlAfter > 0 ? "ok" : "failed");
        return 1;
    }
    // The floor is curl's better run, so the ratio is never flattered by one slow curl run.
    const double curlBest = std::min(curlBefore, curlAfter);
    const double mib = double(size) / double(MiB);
    std::printf("A %.0f MiB download from 127.0.0.1, saved to disk:\n", mib);
    std::printf("  browser  %8.1f MiB/s  (%.2f s, from Enter to the download's end)\n", mib / browserSeconds,
        browserSeconds);
    std::printf("  curl     %8.1f MiB/s  (%.2f s; runs before and after: %.2f s, %.2f s)\n", mib / curlBest,
        curlBest, curlBefore, curlAfter);
    std::printf(
        "  browser's rate against curl's  ratio %.2f  (target 0.90 or more)\n", curlBest / browserSeconds);
    return 0;
}
