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

QString normalizeLineBreaks(QString text)
{
    // Most texts come with LF alone and are kept as they are.
    const qsizetype firstCr = text.indexOf(u'\r');
    if (firstCr < 0)
        return text;
    // The text only ever gets shorter: it is rewritten where it lies.
    QChar *const characters = text.data();
    const qsizetype size = text.size();
    qsizetype written = firstCr;
    for (qsizetype i = firstCr; i < size; ++i) {
        const QChar c = characters[i];
        if (c == u'\r') {
            characters[written++] = u'\n';
            if (i + 1 < size && characters[i + 1] == u'\n')
                ++i;
        } else {
            characters[written++] = c;
        }
    }
    text.truncate(written);
    return text;
}

QString withCrLf(const QString &text)
{
    QString result = text;
    result.replace(u'\n', QStringLiteral("\r\n"));
    return result;
}
