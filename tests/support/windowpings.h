#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

// Whether a program's window thread keeps up, measured from outside as a window manager does: the window is
// sent the EWMH ping (_NET_WM_PING) again and again on a thread of its own, and the time until its answer
// comes back to the root window is kept. Qt answers the ping from its window thread's event handling, so an
// answer that is late means the program handled no events meanwhile; a modal dialog's own loop still answers.
// The time the program's window thread spent waiting for a processor (a busy machine) is taken off, from the
// scheduler's figures for that thread.
class WindowPings
{
public:
    struct Stall
    {
        qint64 sinceStartMs = 0; // when the unanswered ping was sent
        qint64 waitedMs = 0; // how long it went unanswered so far (or until its answer)
        qint64 queuedMs = 0; // of that, how long the window thread waited for a processor
        qint64 ranMs = 0; // and how long it ran: the rest it was blocked, waiting for something
        bool answered = false;
    };

    // Pings `window` of the process `processId` every `interval`; an answer later than `limit`, less the time
    // the process's main thread waited for a processor, is a stall.
    WindowPings(std::uint32_t window, qint64 processId, std::chrono::milliseconds interval,
        std::chrono::milliseconds limit);
    ~WindowPings();
    WindowPings(const WindowPings &) = delete;
    WindowPings &operator=(const WindowPings &) = delete;

    // Connects to the display and starts pinging; false, with errorString(), when it cannot.
    bool start();
    QString errorString() const;

    // The first ping that went unanswered longer than the limit, as it stands now.
    std::optional<Stall> firstStall() const;
    // The longest time an answer took (less the waits for a processor).
    qint64 longestAnswerMs() const;
    // When (since start()) the ping that took longest was sent.
    qint64 longestAnswerAtMs() const;
    // The time (since start()) at which the last answer came.
    qint64 lastAnswerMs() const;
    qint64 msecsSinceStart() const;

private:
    struct Shared;
    void run();

    std::unique_ptr<Shared> m;
};
