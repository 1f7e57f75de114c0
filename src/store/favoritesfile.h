#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The favourites file: text in the system's 8-bit encoding, one favourite a line. There is no limit on the
// number of lines: every line is read, sorted and written.

// A line ends at CR LF or at a lone CR; a lone LF stays inside the line. The last line needs no terminator,
// and a terminator at the very end gives no further line. Every line is returned, empty ones too.
QStringList splitFavoriteLines(const QString &text);

// The file's normal form: each non-empty line followed by CR LF.
QByteArray sortedFavoritesLayout(const QStringList &sortedTrimmedLines);

// The removal's form: each entry followed by CR LF, and a lone CR plus CR LF between two entries. No entries
// give no bytes.
QByteArray removalLayout(const QStringList &entries);

class FavoritesFile
{
public:
    explicit FavoritesFile(QString path);

    const QString &path() const { return m_path; }

    // Creates an empty file when none exists; an existing file keeps its bytes.
    void createIfMissing() const;
    // The whole file decoded. AppError FileNotFound when it is missing, PathFileAccessError when unreadable.
    QString readAll() const;
    QStringList readLines() const;
    // Replaces the file with removalLayout(entries).
    void writeRemoval(const QStringList &entries) const;
    // Reads every line, trims it, sorts all of them and replaces the file with the non-empty ones.
    void rewriteSorted() const;

private:
    QString m_path;
};
