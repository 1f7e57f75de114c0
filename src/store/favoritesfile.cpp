#include "store/favoritesfile.h"

#include "core/apperror.h"
#include "store/atomicfile.h"
#include "store/filelock.h"
#include "store/sortstrings.h"
#include "store/textrules.h"
#include "store/wholefile.h"

#include <QFile>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

} // namespace

namespace {

// The lines of splitFavoriteLines() as views into the text.
std::vector<QStringView> splitFavoriteLineViews(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r')
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.sliced(start));
    return lines;
}

} // namespace

QStringList splitFavoriteLines(const QString &text)
{
    QStringList lines;
    for (const QStringView line : splitFavoriteLineViews(text))
        lines.append(line.toString());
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

namespace {

QStringView withoutSpaces(QStringView line)
{
    while (!line.isEmpty() && line.front() == u' ')
        line = line.sliced(1);
    while (!line.isEmpty() && line.back() == u' ')
        line.chop(1);
    return line;
}

// The file's normal form, each non-empty line followed by CR LF, encoded straight into one buffer.
QByteArray sortedLayoutOf(const std::vector<QStringView> &sortedTrimmedLines)
{
    QStringEncoder encoder(systemCodePage());
    qsizetype space = 0;
    for (const QStringView line : sortedTrimmedLines)
        space += encoder.requiredSpace(line.size() + 2);
    QByteArray bytes(space, Qt::Uninitialized);
    char *end = bytes.data();
    for (const QStringView line : sortedTrimmedLines) {
        if (withoutSpaces(line).isEmpty())
            continue;
        end = encoder.appendToBuffer(end, line);
        end = encoder.appendToBuffer(end, u"\r\n"); // also ends what the line left unfinished
    }
    bytes.truncate(end - bytes.constData());
    return bytes;
}

} // namespace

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
        const QStringView line = withoutSpaces(text.sliced(start, end - start));
        if (!line.isEmpty() && line == address)
            return true;
        start = end + (end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1);
    }
    return false;
}

// Appends the lines of `text`, each trimmed, as the sorted rewrite reads them after the text pane saved the
// text: the pane keeps paragraphs, so CR LF, a lone CR and a lone LF each end a line. The text after the last
// break is appended too, empty or not. Returns whether that last piece was empty. The lines are views into
// `text`.
bool appendTrimmedParagraphs(QStringView text, std::vector<QStringView> &lines)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.push_back(withoutSpaces(text.sliced(start, i - start)));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(withoutSpaces(text.sliced(start)));
    return start == text.size();
}

} // namespace

std::optional<QByteArray> favoritesAfterAdding(const QString &text, const QString &address)
{
    if (!text.isEmpty() && listsAddress(text, address))
        return std::nullopt;
    // The pane's text is the file's text, CR LF and the trimmed address; whatever the encoding cannot hold
    // comes back from the saved file as it would from the pane.
    const QString added = fromSystemCodePage(toSystemCodePage(trimSpaces(address)));
    std::vector<QStringView> lines;
    lines.reserve(size_t(text.size() / 16 + 2));
    if (!text.isEmpty())
        appendTrimmedParagraphs(text, lines);
    if (appendTrimmedParagraphs(added, lines))
        lines.pop_back(); // a break at the very end gives no further line
    sortStrings(lines, favoritesCollator());
    return sortedLayoutOf(lines);
}

FavoritesFile::FavoritesFile(QString path) : m_path(std::move(path)) { }

void FavoritesFile::createIfMissing() const
{
    // Read-only and without waiting: an existing file keeps its bytes even when it is protected, and a FIFO
    // in its place cannot hold the window's start (reading it later reports it).
    const int fd
        = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot create the favourites file %1: %2")
                .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
}

QString FavoritesFile::readAll() const
{
    const WholeFile file = WholeFile::read(m_path);
    switch (file.kind) {
    case WholeFile::Kind::Missing:
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(m_path));
    case WholeFile::Kind::NotRegular:
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot use the favourites file %1: it is not a plain file").arg(m_path));
    case WholeFile::Kind::Unreadable:
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot read the favourites file %1: %2").arg(m_path, file.error));
    case WholeFile::Kind::Regular:
        break;
    }
    return fromSystemCodePage(file.bytes);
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
