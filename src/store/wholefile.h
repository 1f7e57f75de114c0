#pragma once

#include "store/filestamp.h"

#include <QByteArray>
#include <QString>

// One file read whole, without ever waiting on it: the file is opened without blocking and must be a regular
// file before a byte is read, so a FIFO or a device in its place is told apart instead of holding the reader
// for good or feeding it without end. Links are followed.
struct WholeFile
{
    enum class Kind {
        Missing, // nothing stands at the path (a link to nothing too)
        Regular, // read: `bytes` and `stamp` hold it
        NotRegular, // a FIFO, device or socket: nothing was read
        Unreadable, // a folder, or it could not be opened or read: `error` says why
    };

    Kind kind = Kind::Missing;
    QByteArray bytes;
    FileStamp stamp; // of the very file read, even if it is replaced meanwhile
    QString error;

    static WholeFile read(const QString &path);
};
