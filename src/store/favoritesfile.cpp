#include "store/favoritesfile.h"

#include "core/apperror.h"
#include "store/sortstrings.h"
#include "store/textrules.h"

#include <QFile>
#include <QFileInfo>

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

QByteArray sortedFavoritesLayout(const QStringList &sortedTrimmedLines)
{
    QByteArray bytes;
    for (const QString &line : sortedTrimmedLines) {
        if (trimSpaces(line).isEmpty())
            continue;
        bytes.append(toSystemCodePage(line)).append(CrLf);
    }
    return bytes;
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

void FavoritesFile::writeRemoval(const QStringList &entries) const
{
    writeFileAtomically(m_path, removalLayout(entries));
}

void FavoritesFile::rewriteSorted() const
{
    QStringList lines = readLines();
    for (QString &line : lines)
        line = trimSpaces(line);
    sortStrings(lines, 0, int(lines.size()) - 1);
    writeFileAtomically(m_path, sortedFavoritesLayout(lines));
}
