#include "store/textrules.h"

#include "core/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The part of `text` between its leading and trailing spaces: [first, last).
template<typename Text> std::pair<qsizetype, qsizetype> withinSpaces(const Text &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return {first, last};
}

} // namespace

QString trimSpaces(const QString &text)
{
    const auto [first, last] = withinSpaces(text);
    return text.mid(first, last - first); // shares the text when nothing is trimmed
}

QString trimSpaces(QStringView text)
{
    const auto [first, last] = withinSpaces(text);
    return text.sliced(first, last - first).toString();
}

QStringConverter::Encoding systemCodePage()
{
    static const QStringConverter::Encoding encoding = [] {
        // Letters of several lengths, and lone surrogates, which each converter replaces its own way.
        const QString probe = QStringLiteral("aé€😀") + QChar(0xd800) + u'x' + QChar(0xdc00);
        QStringEncoder system(QStringConverter::System);
        QStringEncoder utf8(QStringConverter::Utf8);
        const QByteArray systemBytes = system.encode(probe);
        return systemBytes == QByteArray(utf8.encode(probe)) ? QStringConverter::Utf8
                                                             : QStringConverter::System;
    }();
    return encoding;
}

QString fromSystemCodePage(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

QByteArray toSystemCodePage(const QString &text)
{
    QStringEncoder encoder(systemCodePage());
    return encoder.encode(text);
}

namespace {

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

// A new file beside `target` that nobody else has opened: "<target>.<random>.tmp".
int createTemporaryBeside(const QByteArray &target, QByteArray &temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // Mode 0666 less the umask, as for any new file; an existing file's mode is copied below.
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // A link is followed, so the file it names is replaced and the link stays.
    const QFileInfo info(path);
    const QString targetPath = info.isSymLink() ? info.symLinkTarget() : path;
    const QByteArray target = QFile::encodeName(targetPath);
    const auto fail = [&path](int error) {
        return AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot write the file %1: %2")
                .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    };

    struct stat existing
    {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot write the file %1: it is not a plain file").arg(path));
    }
    // The rename would replace a protected file as readily as any other, so its protection is checked here:
    // a file whose owner may not write it stays as it is, for root too.
    if (exists && !(existing.st_mode & S_IWUSR))
        throw fail(EACCES);
    if (exists && ::access(target.constData(), W_OK) != 0 && errno != ENOENT)
        throw fail(errno);

    QByteArray temporary;
    const int fd = createTemporaryBeside(target, temporary);
    if (fd < 0)
        throw fail(errno);
    if (exists)
        (void)::fchmod(fd, existing.st_mode & 07777); // best effort, as the file's owner may be another user
    // Every step is checked, the close too (a network file system may report a full disk only there). There
    // is no fsync: it would cost milliseconds on every write, and a rename is atomic against a crash of the
    // program as it is; against a power cut the file system orders the data before a rename that replaces a
    // file (ext4's auto_da_alloc, on by default).
    const bool written = writeAll(fd, bytes);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        ::unlink(temporary.constData());
        throw fail(written ? closeError : writeError);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw fail(error);
    }
}

QString normalizeLineBreaks(const QString &text)
{
    // Most texts come with LF alone and are kept as they are, without a copy.
    if (!text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            result.append(u'\n');
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

QString withCrLf(const QString &text)
{
    QString result = text;
    result.replace(u'\n', QStringLiteral("\r\n"));
    return result;
}
