#include "tools/uniquefile.h"

#include "core/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxNumber = 9999;

AppError cannotWrite(const QString &what, const QString &reason)
{
    return AppError(
        ErrorNumber::PathFileAccessError, QStringLiteral("Cannot write the file %1: %2").arg(what, reason));
}

// The levels of `path` that do not exist yet, deepest first, so a failed save can take them away again.
QStringList missingLevels(const QString &path)
{
    QStringList missing;
    QString level = QDir(path).absolutePath();
    while (!QFileInfo::exists(level)) {
        missing.append(level);
        const QString parent = QFileInfo(level).absolutePath();
        if (parent == level)
            break;
        level = parent;
    }
    return missing;
}

void removeLevels(const QStringList &levels)
{
    for (const QString &level : levels)
        QDir().rmdir(level);
}

// Gives the file at `from` the name `to` when nothing has that name, not even a dangling link; nothing is
// replaced or followed. Answers 0, or the error number.
int takeFreeName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a hard link never replaces anything either.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

} // namespace

QString numberedFileName(const QString &base, const QString &suffix, int number)
{
    if (number == 0)
        return base + suffix;
    const QString counter = QStringLiteral("(%1)").arg(number);
    return (base.isEmpty() ? counter : base + QLatin1Char(' ') + counter) + suffix;
}

QString writeUniqueFile(
    const QString &directory, const QString &base, const QString &suffix, const QByteArray &bytes)
{
    if (directory.isEmpty())
        throw cannotWrite(base + suffix, QStringLiteral("there is no download directory"));
    const QStringList created = missingLevels(directory);
    if (!QDir().mkpath(directory))
        throw cannotWrite(base + suffix, QStringLiteral("cannot create the directory %1").arg(directory));
    const QDir target(directory);

    // A new file of our own, made with the user's usual permissions (a QTemporaryFile would be private).
    QFile file;
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        file.setFileName(
            target.filePath(QStringLiteral(".tarnwick-%1.part")
                                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))));
        opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    const auto fail = [&](const QString &reason) {
        // Not file.remove(): that keeps the file when closing it fails, as it does on a full disk.
        if (opened) {
            file.close();
            QFile::remove(file.fileName());
        }
        removeLevels(created);
        return cannotWrite(target.filePath(base + suffix), reason);
    };
    if (!opened)
        throw fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw fail(file.errorString());
    file.close();

    // A name that is taken moves on to the next number.
    for (int number = 0; number <= kMaxNumber; ++number) {
        const QString path = target.filePath(numberedFileName(base, suffix, number));
        const int error = takeFreeName(file.fileName(), path);
        if (error == 0)
            return path;
        if (error != EEXIST)
            throw fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    throw fail(QStringLiteral("every numbered name is taken"));
}
