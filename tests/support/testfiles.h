#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The bytes of a file, or "<unreadable>" when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The names of the files in a directory, hidden ones too, sorted.
inline QStringList fileNamesIn(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Replaces a file with exactly these bytes; a failure fails the calling test.
inline void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The permissions that a file's mode holds (owner, group, others), without those Qt reports for this user.
inline QFile::Permissions withoutUserBits(QFile::Permissions permissions)
{
    return permissions & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Makes a FIFO at `path`; a failure fails the calling test.
inline void makeFifo(const QString &path)
{
    QVERIFY2(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0, qPrintable(path));
}

// While it lives, whatever waits on the FIFO at `path` for longer than `limitMs` is let go (the FIFO gets a
// reader and a writer for a moment, again and again), so that a test of code that must never wait on it fails
// instead of hanging. hadToLetGo() tells whether anything was still waiting at the limit.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &path, int limitMs = 10000)
        : m_path(QFile::encodeName(path)), m_thread([this, limitMs] { watch(limitMs); })
    { }
    ~FifoWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_woken.notify_all();
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool hadToLetGo() const { return m_letGo; }

private:
    void watch(int limitMs)
    {
        std::unique_lock lock(m_mutex);
        if (m_woken.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_stopped; }))
            return;
        m_letGo = true;
        do {
            const int fd = ::open(m_path.constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        } while (!m_woken.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopped; }));
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_stopped = false;
    std::atomic<bool> m_letGo = false;
    std::thread m_thread;
};

// Runs `work` on a thread of its own; false when it was still waiting on the FIFO at `fifoPath` after
// `limitMs` (it is let go then, see FifoWatchdog).
inline bool endsWithoutWaitingOnFifo(
    const std::function<void()> &work, const QString &fifoPath, int limitMs = 10000)
{
    const FifoWatchdog watchdog(fifoPath, limitMs);
    std::thread(work).join();
    return !watchdog.hadToLetGo();
}
