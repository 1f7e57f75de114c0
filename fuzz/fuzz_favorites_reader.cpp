// The favourites reader and writers: lines split as specified, and what the writers lay out reads back the
// same.
#include "referenceselectionsort.h"
#include "store/favoritesfile.h"
#include "store/sortstrings.h"
#include "store/textrules.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QStringList entriesOf(const QStringList &lines)
{
    QStringList entries;
    for (const QString &line : lines)
        if (!trimSpaces(line).isEmpty())
            entries.append(line);
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QCollator collator = favoritesCollator();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = fromSystemCodePage(bytes);
    check(fromSystemCodePage(toSystemCodePage(text)) == text);

    // Lines hold no CR, and joined with CR LF they give the text with every line end written as CR LF.
    const QStringList lines = splitFavoriteLines(text);
    QString expected = text;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\r', QStringLiteral("\r\n"));
    if (expected.endsWith(QStringLiteral("\r\n")))
        expected.chop(2);
    for (const QString &line : lines)
        check(!line.contains(u'\r'));
    check(lines.join(QStringLiteral("\r\n")) == expected);

    // The sorted rewrite: trimmed, in order, each entry read back exactly.
    QStringList trimmed;
    for (const QString &line : lines)
        trimmed.append(trimSpaces(line));
    const QStringList unsorted = trimmed;
    sortStrings(trimmed, 0, int(trimmed.size()) - 1, collator);
    if (unsorted.size() <= 64) {
        QStringList reference = unsorted;
        referenceSelectionSort(reference, 0, int(reference.size()) - 1, collator);
        check(trimmed == reference);
    }
    for (qsizetype i = 1; i < trimmed.size(); ++i)
        check(collator.compare(trimmed.at(i - 1), trimmed.at(i)) <= 0);
    const QStringList sorted = splitFavoriteLines(fromSystemCodePage(sortedFavoritesLayout(trimmed)));
    check(sorted == entriesOf(trimmed));

    // The removal: the entries come back, with two empty lines between each pair.
    const QStringList entries = entriesOf(lines);
    const QStringList removed = splitFavoriteLines(fromSystemCodePage(removalLayout(entries)));
    check(entriesOf(removed) == entries);
    check(removed.size() == (entries.isEmpty() ? 0 : 3 * entries.size() - 2));
    return 0;
}
