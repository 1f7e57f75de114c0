#include "store/filelock.h"

#include "core/apperror.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(int fd, const QByteArray &path)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const QString &filePath, int waitMs)
    : m_lockPath(QFile::encodeName(lockFilePath(filePath)))
{
    const QDeadlineTimer deadline(waitMs);
    int pauseMs = 1;
    while (true) {
        const int fd = ::open(m_lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            throw AppError(ErrorNumber::PathFileAccessError,
                QStringLiteral("Cannot lock the file %1: %2")
                    .arg(filePath, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The previous holder removes the lock file as it lets go; a lock on a removed file locks
            // nothing.
            if (sameFile(fd, m_lockPath)) {
                m_fd = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            throw AppError(ErrorNumber::PathFileAccessError,
                QStringLiteral("Cannot lock the file %1: %2")
                    .arg(filePath, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (deadline.hasExpired()) {
            throw AppError(ErrorNumber::PathFileAccessError,
                QStringLiteral("The file %1 is in use by another program").arg(filePath));
        }
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

FileLock::~FileLock()
{
    // Removed while still held, so whoever opened the old lock file sees that it is gone and tries again.
    ::unlink(m_lockPath.constData());
    ::close(m_fd);
}
