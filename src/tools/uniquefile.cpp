#include "tools/uniquefile.h"

#include "store/atomicfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int MaxNumber = 9999;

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
        throw cannotWriteFile(base + suffix, QStringLiteral("there is no download directory"));
    const QStringList created = missingLevels(directory);
    if (!QDir().mkpath(directory))
        throw cannotWriteFile(base + suffix, QStringLiteral("cannot create the directory %1").arg(directory));
    const QDir target(directory);
    try {
        // The file is written once; a name that is taken moves on to the next number.
        UnnamedFile file(directory, bytes, target.filePath(base + suffix));
        for (int number = 0; number <= MaxNumber; ++number) {
            const QString path = target.filePath(numberedFileName(base, suffix, number));
            if (file.takeName(path) == UnnamedFile::Naming::Named)
                return path;
        }
        throw cannotWriteFile(target.filePath(base + suffix), QStringLiteral("every numbered name is taken"));
    } catch (...) {
        // The unnamed file has gone already, so the levels are empty again.
        removeLevels(created);
        throw;
    }
}
