/*
 * Encodes and checks the one-line hand-over messages. message builds "open" or "open <address>" in
 * UTF-8 with a line feed, and addressIn takes only lines of that shape. addressIn refuses lines
 * that are too long or lack the line feed, invalid UTF-8, control characters, blank addresses and
 * script addresses.
 */
#include "core/handover.h"

#include <QStringDecoder>

namespace {

const QByteArray Verb = QByteArrayLiteral("open");

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

namespace HandOver {

QByteArray message(const QString &address)
{
    // An empty address gives "open\n", which addressIn reads back as an empty QString.
    return address.isEmpty() ? Verb + '\n' : Verb + ' ' + address.toUtf8() + '\n';
}

std::optional<QString> addressIn(const QByteArray &line)
{
    if (line.size() > MaxMessageBytes || !line.endsWith('\n'))
        return std::nullopt;
    const QByteArray body = line.chopped(1);
    if (body == Verb)
        return QString();
    if (!body.startsWith(Verb + ' '))
        return std::nullopt;
    // Malformed or cut-off UTF-8 sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString address = utf8.decode(body.mid(Verb.size() + 1));
    if (utf8.hasError() || address.trimmed().isEmpty() || hasControlCharacter(address))
        return std::nullopt;
    // Script addresses would run in whatever page the window shows.
    if (address.trimmed().startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
        return std::nullopt;
    return address;
}

} // namespace HandOver
