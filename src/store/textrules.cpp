#include "store/textrules.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>

namespace {

// The part of `text` between its leading and trailing spaces: [first, last).
template<typename Text> std::pair<qsizetype, qsizetype> withinSpaces(const Text &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return {first, last};
}

} // namespace

QString trimSpaces(const QString &text)
{
    const auto [first, last] = withinSpaces(text);
    return text.mid(first, last - first); // shares the text when nothing is trimmed
}

QString trimSpaces(QStringView text)
{
    const auto [first, last] = withinSpaces(text);
    return text.sliced(first, last - first).toString();
}

QStringConverter::Encoding systemCodePage()
{
    static const QStringConverter::Encoding encoding = [] {
        // Letters of several lengths, and lone surrogates, which each converter replaces its own way.
        const QString probe = QStringLiteral("aé€😀") + QChar(0xd800) + u'x' + QChar(0xdc00);
        QStringEncoder system(QStringConverter::System);
        QStringEncoder utf8(QStringConverter::Utf8);
        const QByteArray systemBytes = system.encode(probe);
        return systemBytes == QByteArray(utf8.encode(probe)) ? QStringConverter::Utf8
                                                             : QStringConverter::System;
    }();
    return encoding;
}

QString fromSystemCodePage(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

QByteArray toSystemCodePage(const QString &text)
{
    QStringEncoder encoder(systemCodePage());
    return encoder.encode(text);
}

QString normalizeLineBreaks(const QString &text)
{
    // Most texts come with LF alone and are kept as they are, without a copy.
    if (!text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            result.append(u'\n');
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

QString withCrLf(const QString &text)
{
    QString result = text;
    result.replace(u'\n', QStringLiteral("\r\n"));
    return result;
}
