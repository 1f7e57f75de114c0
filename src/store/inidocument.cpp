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

// `special` are the characters that would end the field; `leadingSpecial` only matters in first place.
QString escaped(const QString &text, QStringView special, QStringView leadingSpecial = {})
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == Escape || special.contains(c) || (i == 0 && leadingSpecial.contains(c))) {
            result.append(Escape).append(c);
        } else if (c == u'\n') {
            result.append(u"\\n");
        } else if (c == u'\r') {
            result.append(u"\\r");
        } else if (c == u'\t') {
            result.append(u"\\t");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append(c).append(text.at(++i));
        } else if (!isPlainChar(c)) {
            result.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')));
        } else {
            result.append(c);
        }
    }
    return result;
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
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != Escape) {
            result.append(c);
            continue;
        }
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
            const QStringView hex = text.mid(i + 1, 4);
            if (isHexCode(hex)) {
                result.append(QChar(hex.toUShort(nullptr, 16)));
                i += 4;
            } else {
                result.append(next);
                damaged = true;
            }
        } else {
            result.append(next);
        }
    }
    return result;
}

// Position of the first `wanted` character that is not escaped, or -1.
qsizetype unescapedIndexOf(QStringView text, QChar wanted, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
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
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    document.m_damaged = decoder.hasError();

    qsizetype current = -1; // index of the section the lines belong to
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (isBlank(line))
            continue;
        if (line.startsWith(u'[')) {
            const std::optional<Header> header = parseHeader(line, document.m_damaged);
            if (header) {
                current = document.indexOfOrNew(header->application, header->name);
            } else {
                current = -1; // its lines belong to no section we can name
                document.m_damaged = true;
            }
            continue;
        }
        const qsizetype equals = unescapedIndexOf(line, u'=');
        if (current < 0 || equals < 0) {
            document.m_damaged = true;
            continue;
        }
        const QString key = unescaped(line.first(equals), document.m_damaged);
        const QString value = unescaped(line.sliced(equals + 1), document.m_damaged);
        SettingsStore::Entries &entries = document.m_sections[current].entries;
        const auto entry = std::find_if(
            entries.begin(), entries.end(), [&key](const auto &pair) { return pair.first == key; });
        if (entry != entries.end())
            entry->second = value;
        else
            entries.append({key, value});
    }
    return document;
}

QByteArray IniDocument::serialise() const
{
    QString text;
    for (const Section &section : m_sections) {
        if (!text.isEmpty())
            text.append(u'\n');
        text.append(u'[')
            .append(escaped(section.application, u"/]"))
            .append(u'/')
            .append(escaped(section.name, u"/]"))
            .append(u"]\n");
        for (const auto &[key, value] : section.entries)
            text.append(escaped(key, u"=", u"[")).append(u'=').append(escaped(value, {})).append(u'\n');
    }
    return text.toUtf8();
}

qsizetype IniDocument::indexOf(const QString &application, const QString &name) const
{
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (m_sections.at(i).application == application && m_sections.at(i).name == name)
            return i;
    return -1;
}

const IniDocument::Section *IniDocument::section(const QString &application, const QString &name) const
{
    const qsizetype index = indexOf(application, name);
    return index < 0 ? nullptr : &m_sections.at(index);
}

bool IniDocument::setValue(
    const QString &application, const QString &name, const QString &key, const QString &value)
{
    Section &section = m_sections[indexOfOrNew(application, name)];
    for (auto &entry : section.entries) {
        if (entry.first == key) {
            if (entry.second == value)
                return false;
            entry.second = value;
            return true;
        }
    }
    section.entries.append({key, value});
    return true;
}

qsizetype IniDocument::indexOfOrNew(const QString &application, const QString &name)
{
    const qsizetype index = indexOf(application, name);
    if (index >= 0)
        return index;
    m_sections.append({application, name, {}});
    return m_sections.size() - 1;
}
