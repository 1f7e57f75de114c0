#pragma once

#include <QString>

// Holds the lock of one file against every other holder, in this process or another, for as long as it
// lives. The lock is an flock() on "<file>.lock": the system drops it when its holder dies, so a program
// killed while holding it leaves nothing that keeps the next one waiting. Every read-modify-write of a
// shared file runs under this lock; plain reads need none, since every write replaces the file by a rename.
class FileLock
{
public:
    static constexpr int DefaultWaitMs = 10000;

    // Waits up to `waitMs` for the lock. Throws AppError(PathFileAccessError) naming the file when the lock
    // cannot be had in that time or the lock file cannot be created.
    explicit FileLock(const QString &filePath, int waitMs = DefaultWaitMs);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    static QString lockFilePath(const QString &filePath) { return filePath + QStringLiteral(".lock"); }

private:
    QByteArray m_lockPath;
    int m_fd = -1;
};
