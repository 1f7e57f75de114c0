/*
 * Builds a FileStamp from stat() or fstat() of a path or open descriptor; when the call fails, an
 * empty stamp with exists false is returned.
 */
#include "store/filestamp.h"

#include <QFile>
#include <sys/stat.h>

namespace {

FileStamp stampFrom(const struct stat &info)
{
    // Whole seconds times a billion plus the nanoseconds part; for example, 2 s and 5 ns give
    // 2000000005.
    const auto nanoseconds
        = [](const timespec &time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return {true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), nanoseconds(info.st_mtim),
        nanoseconds(info.st_ctim)};
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampFrom(info);
}

FileStamp FileStamp::ofOpenFile(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return {};
    return stampFrom(info);
}
