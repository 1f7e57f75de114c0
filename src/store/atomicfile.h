#pragma once

#include "core/apperror.h"

#include <QByteArray>
#include <QString>

// Files written whole or not at all: the content goes to a new temporary file first, which then takes its
// name in one rename. After a crash or on a full disk the name holds the old content or the new one, never a
// part of it, and a write that fails leaves no temporary file behind.

// How a failed write is reported: AppError(PathFileAccessError) "Cannot write the file <shown>: <reason>".
AppError cannotWriteFile(const QString &shown, const QString &reason);

// Replaces the file at `path` with `bytes` through a temporary file beside it ("<file>.<random>.tmp") and a
// rename. Throws cannotWriteFile() naming the path when it cannot; the old file is then left as it was. A
// file that may not be written (its owner's write permission off, or no write access for this user) is not
// replaced, nor is anything but a regular file. A link is followed: the file it names is replaced.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Content that takes a name nothing has yet: it waits in a hidden temporary file in its directory
// (".tarnwick-<random>.part"), so one write can try name after name. The temporary file goes with this
// object unless it took a name.
class UnnamedFile
{
public:
    enum class Naming { Named, NameTaken };

    // Writes `bytes` to the temporary file; on failure throws cannotWriteFile() naming `shown`, leaving
    // nothing behind.
    UnnamedFile(const QString &directory, const QByteArray &bytes, QString shown);
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile &) = delete;
    UnnamedFile &operator=(const UnnamedFile &) = delete;

    // Gives the file the name `path` (in its directory) when nothing has that name, not even a dangling
    // link: nothing is replaced or followed. NameTaken when something has it; any other failure throws
    // cannotWriteFile() naming `shown`.
    Naming takeName(const QString &path);

private:
    QByteArray m_temporary;
    QString m_shown;
    bool m_named = false;
};
