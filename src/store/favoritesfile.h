#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The favourites file: text in the system's 8-bit encoding, one favourite a line. There is no limit on the
// number of lines: every line is read, sorted and written.

// A line ends at CR LF or at a lone CR; a lone LF stays inside the line. The last line needs no terminator,
// and a terminator at the very end gives no further line. Every line is returned, empty ones too.
QStringList splitFavoriteLines(const QString &text);

// The entries the list shows: every line that is not empty after trimming spaces, as read.
QStringList favoriteEntries(const QStringList &lines);

// The removal's form: each entry followed by CR LF, and a lone CR plus CR LF between two entries. No entries
// give no bytes.
QByteArray removalLayout(const QStringList &entries);

// What adding `address` makes of the file's text `text`: no value when an entry of the text, trimmed, equals
// `address` exactly; otherwise the bytes of the sorted rewrite of the text, a line break and the trimmed
// address. The text passes through the text pane's paragraphs on the way, so a lone LF ends a line there.
std::optional<QByteArray> favoritesAfterAdding(const QString &text, const QString &address);

class FavoritesFile
{
public:
    enum class Addition { Added, AlreadyListed };

    explicit FavoritesFile(QString path);

    const QString &path() const { return m_path; }

    // Creates an empty file when none exists; an existing file keeps its bytes. Never waits, whatever stands
    // at the path.
    void createIfMissing() const;
    // The whole file decoded. AppError FileNotFound when it is missing, PathFileAccessError when unreadable
    // or not a regular file (a FIFO is never waited on).
    QString readAll() const;
    QStringList readLines() const;

    // The changes below each read the file as it is now and replace it in one atomic write, holding the
    // file's lock (FileLock) from the read to the write, so that programs changing it at the same time lose
    // nothing. A failure throws AppError and leaves the file as it was.

    // The add button's work on the file: favoritesAfterAdding() of its text, or nothing at all when the
    // address is listed already.
    Addition add(const QString &address) const;
    // The remove button's work: takes `entry` out of the file's entries (the `occurrence`-th of the entries
    // equal to it, counting from 0, or the last one when there are fewer now) and writes the rest in the
    // removal's layout. An entry that is no longer in the file changes nothing. Returns the entries the file
    // holds afterwards.
    QStringList remove(const QString &entry, int occurrence) const;

private:
    QString m_path;
};
