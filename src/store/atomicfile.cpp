#include "store/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int NameAttempts = 100;

AppError cannotWriteFile(const QString &shown, int error)
{
    return cannotWriteFile(shown, QString::fromLocal8Bit(std::strerror(error)));
}

// Writes all of `bytes`, going on after short writes and interruptions. False with errno set on failure.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Writes `bytes` to a new file that nobody else has opened, named `temporary` by `newName` (asked again while
// a name is taken). Its mode is `mode`, else 0666 less the umask, as for any new file. Answers 0, or the
// error number with nothing left behind.
int writeTemporary(const std::function<QByteArray()> &newName, const QByteArray &bytes,
    std::optional<mode_t> mode, QByteArray &temporary)
{
    int fd = -1;
    for (int attempt = 0; attempt < NameAttempts && fd < 0; ++attempt) {
        temporary = newName();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    if (mode)
        (void)::fchmod(fd, *mode); // best effort, as the file's owner may be another user
    // Every step is checked, the close too (a network file system may report a full disk only there). There
    // is no fsync: it would cost milliseconds on every write, and a rename is atomic against a crash of the
    // program as it is; against a power cut the file system orders the data before a rename that replaces a
    // file (ext4's auto_da_alloc, on by default).
    const bool written = writeAll(fd, bytes);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (written && closed)
        return 0;
    ::unlink(temporary.constData());
    return written ? closeError : writeError;
}

// Gives the file `from` the name `to` when nothing has that name, not even a dangling link; nothing is
// replaced or followed. Answers 0, or the error number (EEXIST: the name is taken).
int renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a hard link never replaces anything either.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

AppError cannotWriteFile(const QString &shown, const QString &reason)
{
    return AppError(
        ErrorNumber::PathFileAccessError, QStringLiteral("Cannot write the file %1: %2").arg(shown, reason));
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // A link is followed, so the file it names is replaced and the link stays.
    const QFileInfo info(path);
    const QString targetPath = info.isSymLink() ? info.symLinkTarget() : path;
    const QByteArray target = QFile::encodeName(targetPath);

    struct stat existing
    {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        throw cannotWriteFile(path, QStringLiteral("it is not a plain file"));
    // The rename would replace a protected file as readily as any other, so its protection is checked here:
    // a file whose owner may not write it stays as it is, for root too.
    if (exists && !(existing.st_mode & S_IWUSR))
        throw cannotWriteFile(path, EACCES);
    if (exists && ::access(target.constData(), W_OK) != 0 && errno != ENOENT)
        throw cannotWriteFile(path, errno);

    QByteArray temporary;
    const int error = writeTemporary(
        [&target] {
            return target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        },
        bytes, exists ? std::optional<mode_t>(existing.st_mode & 07777) : std::nullopt, temporary);
    if (error != 0)
        throw cannotWriteFile(path, error);
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        throw cannotWriteFile(path, renameError);
    }
}

UnnamedFile::UnnamedFile(const QString &directory, const QByteArray &bytes, QString shown)
    : m_shown(std::move(shown))
{
    const QDir folder(directory);
    const int error = writeTemporary(
        [&folder] {
            return QFile::encodeName(folder.filePath(
                QStringLiteral(".tarnwick-%1.part")
                    .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))));
        },
        bytes, std::nullopt, m_temporary);
    if (error != 0)
        throw cannotWriteFile(m_shown, error);
}

UnnamedFile::~UnnamedFile()
{
    if (!m_named)
        ::unlink(m_temporary.constData());
}

UnnamedFile::Naming UnnamedFile::takeName(const QString &path)
{
    const int error = renameWithoutReplacing(m_temporary, QFile::encodeName(path));
    if (error == EEXIST)
        return Naming::NameTaken;
    if (error != 0)
        throw cannotWriteFile(m_shown, error);
    m_named = true;
    return Naming::Named;
}
