/*
 * Reads one file whole without blocking: the path is opened with O_NONBLOCK, fstat decides what
 * stands there, and only a regular file has its stamp taken and its bytes read. readToEnd goes on
 * until read reports end of file, so a file that grew after fstat still comes back whole.
 */
#include "store/wholefile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Appends everything up to the end of the file, going on after short reads and interruptions.
bool readToEnd(int fd, qint64 expectedSize, QByteArray &bytes)
{
    // One more byte than the size, so a file that did not grow meanwhile ends in the first round.
    qsizetype capacity = qsizetype(std::max<qint64>(expectedSize, 0)) + 1;
    bytes.resize(capacity);
    qsizetype filled = 0;
    while (true) {
        // A full buffer means the file is longer than fstat said: doubling, say from 101 to 202
        // bytes, leaves room for the rest.
        if (filled == capacity) {
            capacity *= 2;
            bytes.resize(capacity);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(capacity - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Any other failure leaves errno as read set it, for the caller to describe.
            return false;
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return true;
}

} // namespace

WholeFile WholeFile::read(const QString &path)
{
    WholeFile file;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            file.kind = Kind::Missing;
        } else {
            file.kind = Kind::Unreadable;
            file.error = describe(errno);
        }
        return file;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        file.kind = Kind::Unreadable;
        file.error = describe(errno);
    } else if (S_ISDIR(info.st_mode)) {
        file.kind = Kind::Unreadable;
        file.error = describe(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        file.kind = Kind::NotRegular;
    } else {
        file.stamp = FileStamp::ofOpenFile(fd);
        if (readToEnd(fd, info.st_size, file.bytes)) {
            file.kind = Kind::Regular;
        } else {
            file.kind = Kind::Unreadable;
            file.error = describe(errno);
            // A failed read hands back no partial bytes.
            file.bytes.clear();
        }
    }
    ::close(fd);
    return file;
}
