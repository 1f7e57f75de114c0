#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a second start says to the running program: one line, "open" alone (show the window) or "open "
// followed by the address, in UTF-8. Anything else is no message and is ignored.
namespace HandOver {

// The longest message taken; a longer one is no message.
constexpr qsizetype MaxMessageBytes = 16 * 1024;
// The running program's answer once it has taken the address.
inline const QByteArray Accepted = QByteArrayLiteral("ok\n");

QByteArray message(const QString &address);
// The address a complete message carries (empty for "open" alone), or nothing when `line` isn't a message.
// `line` is what arrived up to and including its line feed.
std::optional<QString> addressIn(const QByteArray &line);

} // namespace HandOver
