// The favourites reader and writers: lines split as the file format has them, what the writers lay out reads
// back the same, and an addition gives the bytes it gave when the text pane was its scratch buffer.
#include "referenceselectionsort.h"
#include "store/favoritesfile.h"
#include "store/sortstrings.h"
#include "store/textrules.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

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

// The file's normal form, worked out on its own: each non-empty line followed by CR LF.
QByteArray normalLayout(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        if (!line.isEmpty())
            text += line + QStringLiteral("\r\n");
    return toSystemCodePage(text);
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

    // The sort over the trimmed lines: in order, and step for step the selection sort's.
    QStringList trimmed;
    for (const QString &line : lines)
        trimmed.append(trimSpaces(line));
    std::vector<QStringView> views(trimmed.cbegin(), trimmed.cend());
    sortStrings(views, collator);
    QStringList sorted;
    for (const QStringView view : views)
        sorted.append(view.toString());
    if (trimmed.size() <= 24) {
        QStringList reference = trimmed;
        referenceSelectionSort(reference, 0, int(reference.size()) - 1, collator);
        check(sorted == reference);
    }
    for (qsizetype i = 1; i < sorted.size(); ++i)
        check(collator.compare(sorted.at(i - 1), sorted.at(i)) <= 0);

    // The removal: the entries come back, with two empty lines between each pair.
    const QStringList entries = entriesOf(lines);
    const QStringList removed = splitFavoriteLines(fromSystemCodePage(removalLayout(entries)));
    check(entriesOf(removed) == entries);
    check(removed.size() == (entries.isEmpty() ? 0 : 3 * entries.size() - 2));

    // The addition: the text up to the first NUL is the file, the rest the address. Listed addresses change
    // nothing; otherwise the result is the sorted rewrite of the text pane's way, holding the new entry.
    if (lines.size() <= 16) {
        const qsizetype split = text.indexOf(QChar(0));
        const QString file = split < 0 ? text : text.left(split);
        const QString address = split < 0 ? QString() : text.mid(split + 1);
        const std::optional<QByteArray> added = favoritesAfterAdding(file, address);
        bool listed = false;
        for (const QString &entry : entriesOf(splitFavoriteLines(file)))
            listed = listed || trimSpaces(entry) == address;
        check(added.has_value() == !(listed && !file.isEmpty()));
        if (added) {
            QString pane = withCrLf(normalizeLineBreaks(file));
            pane = withCrLf(normalizeLineBreaks(
                pane.isEmpty() ? trimSpaces(address) : pane + QStringLiteral("\r\n") + trimSpaces(address)));
            QStringList paneLines = splitFavoriteLines(fromSystemCodePage(toSystemCodePage(pane)));
            for (QString &line : paneLines)
                line = trimSpaces(line);
            referenceSelectionSort(paneLines, 0, int(paneLines.size()) - 1, collator);
            check(*added == normalLayout(paneLines));
            // Each entry of the written file reads back exactly.
            check(splitFavoriteLines(fromSystemCodePage(*added)) == entriesOf(paneLines));
        }
    }
    return 0;
}
