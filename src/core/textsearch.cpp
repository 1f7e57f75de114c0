/*
 * Finds every case-insensitive occurrence of needle in one pass, counting all of them and those
 * before from, then picks the current one from those counts. Searching again one character after
 * each hit lets occurrences overlap.
 */
#include "core/textsearch.h"

TextMatch findInText(QStringView text, QStringView needle, qsizetype from, bool backward)
{
    TextMatch match;
    // An empty needle finds nothing: position -1, total 0.
    if (needle.isEmpty())
        return match;
    qsizetype first = -1;
    qsizetype last = -1;
    int before = 0; // occurrences before `from`
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
        ++match.total;
        if (first < 0)
            first = at;
        if (at < from) {
            ++before;
            last = at;
        } else if (!backward && match.position < 0) {
            match.position = at;
            match.number = match.total;
        }
    }
    if (match.total == 0)
        return match;
    if (backward) {
        // Before the first occurrence, the search goes round to the last one.
        match.number = before > 0 ? before : match.total;
        // Going backward with no hit before from wraps round to the last occurrence, numbered
        // total.
        match.position = before > 0 ? last : text.lastIndexOf(needle, -1, Qt::CaseInsensitive);
    } else if (match.position < 0) {
        match.position = first;
        match.number = 1;
    }
    return match;
}
