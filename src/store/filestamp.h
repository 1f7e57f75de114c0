#pragma once

#include <QString>
#include <QtGlobal>

// Identifies one version of a file on disk, so a cache knows when to read it again. A file replaced by a
// rename is a new inode, and a change in place moves the times.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    static FileStamp of(const QString &path); // a missing file gives the empty stamp
    static FileStamp ofOpenFile(int fd);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
