#include "store/favoritesfile.h"

#include "core/apperror.h"
#include "store/filelock.h"
#include "store/sortstrings.h"
#include "store/textrules.h"

#include <QFile>
#include <QFileInfo>
#include <climits>

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

} // namespace

QStringList splitFavoriteLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QStringList favoriteEntries(const QStringList &lines)
{
    QStringList entries;
    for (const QString &line : lines)
        if (!trimSpaces(line).isEmpty())
            entries.append(line);
    return entries;
}

QByteArray sortedFavoritesLayout(const QStringList &sortedTrimmedLines)
{
    QString text;
    qsizetype size = 0;
    for (const QString &line : sortedTrimmedLines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString &line : sortedTrimmedLines) {
        if (trimSpaces(line).isEmpty())
            continue;
        text.append(line).append(u"\r\n");
    }
    return toSystemCodePage(text);
}

QByteArray removalLayout(const QStringList &entries)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        bytes.append(toSystemCodePage(entries.at(i))).append(CrLf);
        if (i < entries.size() - 1)
            bytes.append('\r').append(CrLf);
    }
    return bytes;
}

namespace {

// Does an entry of `text` (a line as the list reads it), trimmed, equal `address`?
bool listsAddress(QStringView text, const QString &address)
{
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\r', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        while (!line.isEmpty() && line.front() == u' ')
            line = line.sliced(1);
        while (!line.isEmpty() && line.back() == u' ')
            line.chop(1);
        if (!line.isEmpty() && line == address)
            return true;
        start = end + (end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1);
    }
    return false;
}

// Appends the lines of `text`, each trimmed, as the sorted rewrite reads them after the text pane saved the
// text: the pane keeps paragraphs, so CR LF, a lone CR and a lone LF each end a line. The text after the last
// break is appended too, empty or not. Returns whether that last piece was empty.
bool appendTrimmedParagraphs(QStringView text, QStringList &lines)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(trimSpaces(text.sliced(start, i - start)));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(trimSpaces(text.sliced(start)));
    return start == text.size();
}

void sortTrimmed(QStringList &lines)
{
    sortStrings(lines, 0, int(qMin<qsizetype>(lines.size(), INT_MAX)) - 1);
}

} // namespace

std::optional<QByteArray> favoritesAfterAdding(const QString &text, const QString &address)
{
    if (!text.isEmpty() && listsAddress(text, address))
        return std::nullopt;
    // The pane's text is the file's text, CR LF and the trimmed address; whatever the encoding cannot hold
    // comes back from the saved file as it would from the pane.
    const QString added = fromSystemCodePage(toSystemCodePage(trimSpaces(address)));
    QStringList lines;
    lines.reserve(text.size() / 16 + 2);
    if (!text.isEmpty())
        appendTrimmedParagraphs(text, lines);
    if (appendTrimmedParagraphs(added, lines))
        lines.removeLast(); // a break at the very end gives no further line
    sortTrimmed(lines);
    return sortedFavoritesLayout(lines);
}

FavoritesFile::FavoritesFile(QString path) : m_path(std::move(path)) { }

void FavoritesFile::createIfMissing() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::Append)) {
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot create the favourites file %1: %2").arg(m_path, file.errorString()));
    }
}

QString FavoritesFile::readAll() const
{
    QFile file(m_path);
    if (!QFileInfo::exists(m_path))
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(m_path));
    const auto unreadable = [&] {
        return AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot read the favourites file %1: %2").arg(m_path, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw unreadable();
    return fromSystemCodePage(bytes);
}

QStringList FavoritesFile::readLines() const
{
    return splitFavoriteLines(readAll());
}

FavoritesFile::Addition FavoritesFile::add(const QString &address) const
{
    const FileLock lock(m_path);
    const std::optional<QByteArray> added = favoritesAfterAdding(readAll(), address);
    if (!added)
        return Addition::AlreadyListed;
    writeFileAtomically(m_path, *added);
    return Addition::Added;
}

QStringList FavoritesFile::remove(const QString &entry, int occurrence) const
{
    const FileLock lock(m_path);
    QStringList entries = favoriteEntries(readLines());
    qsizetype found = -1;
    int seen = 0;
    for (qsizetype i = 0; i < entries.size() && seen <= occurrence; ++i) {
        if (entries.at(i) == entry) {
            found = i;
            ++seen;
        }
    }
    if (found < 0)
        return entries;
    entries.removeAt(found);
    writeFileAtomically(m_path, removalLayout(entries));
    return entries;
}

void FavoritesFile::rewriteSorted() const
{
    const FileLock lock(m_path);
    QStringList lines = readLines();
    for (QString &line : lines)
        line = trimSpaces(line);
    sortTrimmed(lines);
    writeFileAtomically(m_path, sortedFavoritesLayout(lines));
}
