#include "windowpings.h"
#include "xcbatoms.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

qint64 millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

struct WindowPings::Shared
{
    std::uint32_t window = 0;
    std::chrono::milliseconds interval;
    std::chrono::milliseconds limit;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t ping = XCB_ATOM_NONE;
    int stopSignal = -1;
    qint64 processId = 0;
    std::thread thread;
    Clock::time_point started;

    mutable QMutex mutex;
    QString error;
    std::optional<Stall> stall;
    qint64 longestMs = 0;
    qint64 longestAtMs = 0;
    qint64 lastAnswerMs = 0;

    // How long the program's window thread (its main thread) has run, and waited for a processor while ready
    // to run, from the scheduler's figures; 0 when they cannot be read.
    struct ThreadTimes
    {
        qint64 ranMs = 0;
        qint64 queuedMs = 0;
    };
    ThreadTimes threadTimes() const
    {
        if (processId <= 0)
            return {};
        QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(processId));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> fields = file.readAll().split(' ');
        return {fields.value(0).toLongLong() / 1000000, fields.value(1).toLongLong() / 1000000};
    }
};

WindowPings::WindowPings(std::uint32_t window, qint64 processId, std::chrono::milliseconds interval,
    std::chrono::milliseconds limit)
    : m(std::make_unique<Shared>())
{
    m->window = window;
    m->processId = processId;
    m->interval = interval;
    m->limit = limit;
}

WindowPings::~WindowPings()
{
    if (m->thread.joinable()) {
        const std::uint64_t one = 1;
        (void)::write(m->stopSignal, &one, sizeof one);
        m->thread.join();
    }
    if (m->stopSignal >= 0)
        ::close(m->stopSignal);
    if (m->connection)
        xcb_disconnect(m->connection);
}

bool WindowPings::start()
{
    m->connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m->connection)) {
        m->error = QStringLiteral("cannot connect to the X display");
        return false;
    }
    m->root = xcb_setup_roots_iterator(xcb_get_setup(m->connection)).data->root;
    m->protocols = atomNamed(m->connection, "WM_PROTOCOLS");
    m->ping = atomNamed(m->connection, "_NET_WM_PING");
    // The answer goes to the root window, for those who listen to its changes (Qt) or its children's (other
    // toolkits), as a window manager does; any number of clients may listen so, beside the window manager.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m->connection, m->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m->connection);
    m->stopSignal = ::eventfd(0, EFD_CLOEXEC);
    if (m->protocols == XCB_ATOM_NONE || m->ping == XCB_ATOM_NONE || m->stopSignal < 0) {
        m->error = QStringLiteral("cannot set up the pings");
        return false;
    }
    m->started = Clock::now();
    m->thread = std::thread([this] { run(); });
    return true;
}

void WindowPings::run()
{
    std::uint32_t serial = 0;
    const int display = xcb_get_file_descriptor(m->connection);
    // Waits until the X connection has data, the deadline passes or stop is asked; false on stop.
    const auto waitUntil = [&](Clock::time_point deadline) {
        pollfd fds[2] = {{m->stopSignal, POLLIN, 0}, {display, POLLIN, 0}};
        const int timeout = int(std::max<qint64>(0, millisecondsBetween(Clock::now(), deadline)));
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR)
            return false;
        return !(fds[0].revents & POLLIN) && !(fds[1].revents & (POLLERR | POLLHUP));
    };
    while (true) {
        ++serial;
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m->window;
        message.type = m->protocols;
        message.data.data32[0] = m->ping;
        // The time stamp field carries the serial: the answer is the same message sent back.
        message.data.data32[1] = serial;
        message.data.data32[2] = m->window;
        xcb_send_event(
            m->connection, 0, m->window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m->connection);
        const Clock::time_point sent = Clock::now();

        const Shared::ThreadTimes before = m->threadTimes();

        bool answered = false;
        while (!answered) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m->connection)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto *reply = reinterpret_cast<const xcb_client_message_event_t *>(event);
                    answered = answered
                        || (reply->window == m->root && reply->type == m->protocols
                            && reply->data.data32[0] == m->ping && reply->data.data32[1] == serial);
                }
                std::free(event);
            }
            if (xcb_connection_has_error(m->connection))
                return;
            const qint64 waited = millisecondsBetween(sent, Clock::now());
            // The time the window thread was ready to run but the machine gave it no processor is the
            // machine's, not the program's.
            const Shared::ThreadTimes now
                = waited > m->limit.count() || answered ? m->threadTimes() : Shared::ThreadTimes {};
            const qint64 queued = now.queuedMs > 0 ? now.queuedMs - before.queuedMs : 0;
            const qint64 held = waited - queued;
            if (answered || held > m->limit.count()) {
                QMutexLocker lock(&m->mutex);
                if (answered) {
                    if (held > m->longestMs) {
                        m->longestMs = held;
                        m->longestAtMs = millisecondsBetween(m->started, sent);
                    }
                    m->lastAnswerMs = millisecondsBetween(m->started, Clock::now());
                }
                const qint64 sentAt = millisecondsBetween(m->started, sent);
                if (held > m->limit.count() && (!m->stall || m->stall->sinceStartMs == sentAt))
                    m->stall = Stall {sentAt, waited, queued, now.ranMs - before.ranMs, answered};
            }
            if (answered)
                break;
            // Woken by the answer, or at the limit to note the stall, then every interval while it lasts.
            const Clock::time_point deadline = waited <= m->limit.count()
                ? sent + m->limit + std::chrono::milliseconds(1)
                : Clock::now() + m->interval;
            if (!waitUntil(deadline))
                return;
        }
        const Clock::time_point next = sent + m->interval;
        while (Clock::now() < next) {
            if (!waitUntil(next))
                return;
            // Other events of the root window's children are of no interest.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m->connection))
                std::free(event);
        }
    }
}

QString WindowPings::errorString() const
{
    return m->error;
}

std::optional<WindowPings::Stall> WindowPings::firstStall() const
{
    QMutexLocker lock(&m->mutex);
    return m->stall;
}

qint64 WindowPings::longestAnswerMs() const
{
    QMutexLocker lock(&m->mutex);
    return m->longestMs;
}

qint64 WindowPings::longestAnswerAtMs() const
{
    QMutexLocker lock(&m->mutex);
    return m->longestAtMs;
}

qint64 WindowPings::lastAnswerMs() const
{
    QMutexLocker lock(&m->mutex);
    return m->lastAnswerMs;
}

qint64 WindowPings::msecsSinceStart() const
{
    return millisecondsBetween(m->started, Clock::now());
}
