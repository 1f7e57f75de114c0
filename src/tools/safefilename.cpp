/*
 * Turns a title into a file name in one pass over its code points: bidirectional marks and lone
 * surrogates are dropped, a dot after a kept dot is dropped, forbidden characters become '_', and
 * the pass stops before the UTF-8 size would pass MaxSafeNameBytes; dots and blanks are then
 * trimmed from both ends.
 */
#include "tools/safefilename.h"

#include <QList>
#include <QStringView>

namespace {

bool isBidirectionalMark(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

// Characters that would end, split or hide a name: separators, controls and line breaks.
bool isForbidden(char32_t c)
{
    return c == u'/' || c == u'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

int utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool isTrimmed(QChar c)
{
    return c == u'.' || c.isSpace();
}

} // namespace

QString safeFileName(const QString &title)
{
    QString name;
    int bytes = 0;
    for (const char32_t c : QStringView(title).toUcs4()) {
        // Lone surrogates come out of toUcs4() as themselves; they have no UTF-8 form.
        if (isBidirectionalMark(c) || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        if (c == u'.' && name.endsWith(u'.'))
            continue;
        const char32_t kept = isForbidden(c) ? char32_t(u'_') : c;
        // Stopping, not skipping, keeps the name a prefix: with 199 bytes kept, a 3-byte character
        // gives 202 > 200 and ends the name.
        if (bytes + utf8Length(kept) > MaxSafeNameBytes)
            break;
        bytes += utf8Length(kept);
        name += QString::fromUcs4(&kept, 1);
    }
    qsizetype first = 0;
    qsizetype end = name.size();
    while (first < end && isTrimmed(name.at(first)))
        ++first;
    while (end > first && isTrimmed(name.at(end - 1)))
        --end;
    // A title of only marks or dots trims to nothing and gets the fallback name.
    if (first == end && !title.isEmpty())
        return QString::fromLatin1(FallbackFileName);
    return name.mid(first, end - first);
}
