/*
 * Reads and writes an INI-like UTF-8 text of "[application/section]" headers followed by
 * "key=value" lines, with backslash escapes so that any text survives the round trip. parse()
 * splits the text at LF, opens or reuses a section for each header and assigns each entry to the
 * current section; anything it cannot place sets the damaged flag instead of failing. Sections
 * stay in m_sections in first-seen order, m_sectionIndex maps an (application, name) pair to that
 * position, and m_keyIndex holds one key hash per section at the same position. indexOfOrNew() is
 * the only place here that adds a section, so it grows both lists together. serialise() writes the
 * sections back in that order.
 */
#include "store/inidocument.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

constexpr QChar Escape = u'\\';

bool isPlainChar(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() != 0x7f && !c.isSurrogate();
}

bool needsEscape(QChar c, QStringView special)
{
    return c == Escape || !isPlainChar(c) || special.contains(c);
}

// Appends `text` with every character escaped that would end the field (`special`; `leadingSpecial` only in
// first place) or that is no plain character. Text that needs no escape, the usual case, is copied at once.
void appendEscaped(QString &out, QStringView text, QStringView special, QStringView leadingSpecial = {})
{
    qsizetype i = 0;
    // When the first character is a leading special, the fast copy is skipped, so the loop escapes
    // it at i == 0; for example, key "[a" becomes "\[a".
    if (text.isEmpty() || !leadingSpecial.contains(text.front())) {
        while (i < text.size() && !needsEscape(text.at(i), special))
            ++i;
        out.append(text.first(i));
    }
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == Escape || special.contains(c) || (i == 0 && leadingSpecial.contains(c))) {
            out.append(Escape).append(c);
        } else if (c == u'\n') {
            out.append(u"\\n");
        } else if (c == u'\r') {
            out.append(u"\\r");
        } else if (c == u'\t') {
            out.append(u"\\t");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c).append(text.at(++i));
        } else if (!isPlainChar(c)) {
            out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')));
        } else {
            out.append(c);
        }
    }
}

bool isHexCode(QStringView hex)
{
    return hex.size() == 4 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// Undoes escaped(). A broken escape is taken literally and reported through `damaged`.
QString unescaped(QStringView text, bool &damaged)
{
    if (!text.contains(Escape))
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != Escape) {
            result.append(c);
            continue;
        }
        // A backslash at the very end has nothing to escape, so it is kept as it stands.
        if (i + 1 == text.size()) {
            result.append(c);
            damaged = true;
            break;
        }
        const QChar next = text.at(++i);
        if (next == u'n') {
            result.append(u'\n');
        } else if (next == u'r') {
            result.append(u'\r');
        } else if (next == u't') {
            result.append(u'\t');
        } else if (next == u'u') {
            // mid() may return fewer than four characters near the end; isHexCode() then fails on
            // the size.
            const QStringView hex = text.mid(i + 1, 4);
            if (isHexCode(hex)) {
                result.append(QChar(hex.toUShort(nullptr, 16)));
                i += 4;
            } else {
                result.append(next);
                damaged = true;
            }
        } else {
            // Any other escaped character stands for itself, so "\=", "\]" and "\\" give "=", "]"
            // and "\".
            result.append(next);
        }
    }
    return result;
}

// Position of the first `wanted` character that is not escaped, or -1.
qsizetype unescapedIndexOf(QStringView text, QChar wanted, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        // The character after a backslash is skipped; for example, in "a\=b=c" the result is 4,
        // not 2.
        if (text.at(i) == Escape)
            ++i;
        else if (text.at(i) == wanted)
            return i;
    }
    return -1;
}

bool isBlank(QStringView line)
{
    for (const QChar c : line)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

struct Header
{
    QString application;
    QString name;
};

// "[application/section]", optionally followed by blanks; std::nullopt for anything else.
std::optional<Header> parseHeader(QStringView line, bool &damaged)
{
    // The search starts at 1 to pass the '['. A ']' before the '/', as in "[a]/b]", or anything
    // but blanks after the ']' makes the line no header.
    const qsizetype separator = unescapedIndexOf(line, u'/', 1);
    const qsizetype close = unescapedIndexOf(line, u']', 1);
    if (separator < 0 || close < separator || !isBlank(line.mid(close + 1)))
        return std::nullopt;
    return Header {unescaped(line.mid(1, separator - 1), damaged),
        unescaped(line.mid(separator + 1, close - separator - 1), damaged)};
}

} // namespace

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument document;
    // Invalid UTF-8 is still decoded, but it marks the whole document as damaged.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    document.m_damaged = decoder.hasError();

    qsizetype current = -1; // index of the section the lines belong to
    for (QStringView line : QStringView(text).split(u'\n')) {
        // A CR before the LF is dropped, so CR LF files read the same.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (isBlank(line))
            continue;
        if (line.startsWith(u'[')) {
            const std::optional<Header> header = parseHeader(line, document.m_damaged);
            if (header) {
                current = document.indexOfOrNew(header->application, header->name);
            } else {
                // Entries under an unreadable header are dropped, up to the next good header.
                current = -1; // its lines belong to no section we can name
                document.m_damaged = true;
            }
            continue;
        }
        const qsizetype equals = unescapedIndexOf(line, u'=');
        // An entry before any header, or one without an unescaped '=', is dropped.
        if (current < 0 || equals < 0) {
            document.m_damaged = true;
            continue;
        }
        const QString key = unescaped(line.first(equals), document.m_damaged);
        const QString value = unescaped(line.sliced(equals + 1), document.m_damaged);
        bool repeated = false;
        // The later value of a repeated key replaces the earlier one.
        document.assign(current, key, value, &repeated);
        if (repeated)
            document.m_damaged = true; // the earlier value is dropped
    }
    return document;
}

IniDocument IniDocument::damaged()
{
    IniDocument document;
    document.m_damaged = true;
    return document;
}

QByteArray IniDocument::serialise() const
{
    QString text;
    for (const Section &section : m_sections) {
        // A blank line separates sections; parse() skips it.
        if (!text.isEmpty())
            text.append(u'\n');
        text.append(u'[');
        // '/' and ']' are escaped in both header parts, so parseHeader() finds the real separator
        // and closing bracket.
        appendEscaped(text, section.application, u"/]");
        text.append(u'/');
        appendEscaped(text, section.name, u"/]");
        text.append(u"]\n");
        for (const auto &[key, value] : section.entries) {
            // Keys escape '=' and a leading '[', so the line is not taken for a header. Values
            // need neither, since only the first unescaped '=' splits, and newlines are already
            // written as \n.
            appendEscaped(text, key, u"=", u"[");
            text.append(u'=');
            appendEscaped(text, value, {});
            text.append(u'\n');
        }
    }
    return text.toUtf8();
}

qsizetype IniDocument::indexOf(const QString &application, const QString &name) const
{
    return m_sectionIndex.value(SectionId(application, name), -1);
}

const IniDocument::Section *IniDocument::section(const QString &application, const QString &name) const
{
    const qsizetype index = indexOf(application, name);
    return index < 0 ? nullptr : &m_sections.at(index);
}

QString IniDocument::value(const QString &application, const QString &name, const QString &key) const
{
    const qsizetype index = indexOf(application, name);
    if (index < 0)
        return {};
    const qsizetype place = placeOf(index, key);
    return place < 0 ? QString() : m_sections.at(index).entries.at(place).second;
}

qsizetype IniDocument::placeOf(qsizetype index, const QString &key) const
{
    // An empty hash means the section has not been indexed yet, so a linear scan is used.
    const QHash<QString, qsizetype> &keys = m_keyIndex.at(index);
    if (!keys.isEmpty())
        return keys.value(key, -1);
    const SettingsStore::Entries &entries = m_sections.at(index).entries;
    for (qsizetype place = 0; place < entries.size(); ++place)
        if (entries.at(place).first == key)
            return place;
    return -1;
}

bool IniDocument::setValue(
    const QString &application, const QString &name, const QString &key, const QString &value)
{
    return assign(indexOfOrNew(application, name), key, value);
}

// Returns whether the document changed; `existed`, when given, reports whether the key was already
// present.
bool IniDocument::assign(qsizetype index, const QString &key, const QString &value, bool *existed)
{
    SettingsStore::Entries &entries = m_sections[index].entries;
    const qsizetype place = placeOf(index, key);
    if (existed)
        *existed = place >= 0;
    if (place < 0) {
        entries.append({key, value});
        QHash<QString, qsizetype> &keys = m_keyIndex[index];
        // Once a section has a hash, each new key goes into it. The first append that takes the
        // entry count past UnindexedEntries builds the hash for all entries at once.
        if (!keys.isEmpty()) {
            keys.insert(key, entries.size() - 1);
        } else if (entries.size() > UnindexedEntries) {
            keys.reserve(entries.size() * 2);
            for (qsizetype k = 0; k < entries.size(); ++k)
                keys.insert(entries.at(k).first, k);
        }
        return true;
    }
    QString &stored = entries[place].second;
    // Setting the same value again reports no change.
    if (stored == value)
        return false;
    stored = value;
    return true;
}

qsizetype IniDocument::indexOfOrNew(const QString &application, const QString &name)
{
    const qsizetype index = indexOf(application, name);
    if (index >= 0)
        return index;
    // The new position equals the current size, which the append below takes.
    m_sectionIndex.insert(SectionId(application, name), m_sections.size());
    m_sections.append({application, name, {}});
    // Keeps m_keyIndex the same length as m_sections, since placeOf() and assign() index both with
    // the same position.
    m_keyIndex.append(QHash<QString, qsizetype>());
    return m_sections.size() - 1;
}
