#include "core/webaddress.h"

#include "core/apperror.h"

#include <QRegularExpression>

namespace {

// A web scheme's name where a host should be: the scheme was mistyped ("http//exa mple.com/", "https/x").
bool hostIsAWebScheme(const QUrl &url)
{
    const QString host = url.host();
    return host == QLatin1String("http") || host == QLatin1String("https") || host == QLatin1String("ftp");
}

QString shortened(const QString &text)
{
    constexpr int Shown = 200;
    return text.size() <= Shown ? text : text.left(Shown) + QStringLiteral("…");
}

// The user name and password before a host ("joe:secret@" of "joe:secret@host/"), kept when there is no
// password.
QString authorityWithoutPassword(const QString &authority)
{
    // The last '@' ends the user information, as the engine reads it: a password may hold an '@'.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return authority;
    const QString userInfo = authority.left(at);
    const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return authority;
    const QString user = userInfo.left(colon);
    return (user.isEmpty() ? QString() : user + QLatin1Char('@')) + authority.mid(at + 1);
}

// `text` with the password taken out of the authority that starts at `start`.
QString withoutPasswordFrom(const QString &text, qsizetype start)
{
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    qsizetype end = text.indexOf(authorityEnd, start);
    if (end < 0)
        end = text.size();
    return text.left(start) + authorityWithoutPassword(text.mid(start, end - start)) + text.mid(end);
}

// Where "scheme:" ends at the start of `text` (after any white space), or -1 when the text names no scheme.
qsizetype schemeEnd(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]*:"));
    const QRegularExpressionMatch match = scheme.match(text);
    return match.hasMatch() ? match.capturedEnd() : -1;
}

// Where the authority after "scheme://" starts in `text`, or -1 when the text names no such scheme.
qsizetype authorityStart(const QString &text)
{
    const qsizetype end = schemeEnd(text);
    return end >= 0 && QStringView(text).mid(end).startsWith(u"//") ? end + 2 : -1;
}

} // namespace

QString addressWithoutPassword(const QString &address)
{
    if (const qsizetype authority = authorityStart(address); authority >= 0)
        return withoutPasswordFrom(address, authority);
    // Without "scheme://" the text names a user and password only where the address box would read it so
    // ("joe:secret@host:8080"), not in "mailto:joe@host" or "joe:secret@host" (the scheme "joe").
    if (!address.contains(QLatin1Char('@')) || QUrl::fromUserInput(address.trimmed()).password().isEmpty())
        return address;
    qsizetype start = 0;
    while (start < address.size() && address.at(start).isSpace())
        ++start;
    return withoutPasswordFrom(address, start);
}

QUrl urlFromTypedAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    // A guess would turn "http://exa mple.com/" into an address on the host "http".
    const bool schemeNamed = authorityStart(trimmed) >= 0;
    const QUrl url = schemeNamed ? QUrl(trimmed, QUrl::TolerantMode) : QUrl::fromUserInput(trimmed);
    const QString scheme = url.scheme();
    const bool needsHost = scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("ftp");
    if (!url.isValid() || url.isEmpty() || (needsHost && url.host().isEmpty())
        || (!schemeNamed && hostIsAWebScheme(url))) {
        throw AppError(ErrorNumber::InvalidProcedureCall,
            QStringLiteral("The address \"%1\" is not a valid address.")
                .arg(shortened(addressWithoutPassword(address))));
    }
    return url;
}

QUrl urlFromTypedText(const QString &typed, const QString &searchQuery)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    const QString words = typed.simplified();
    const bool searchWords
        = words.contains(space) && !words.contains(QLatin1Char('.')) && schemeEnd(words) < 0;
    if (!searchWords)
        return urlFromTypedAddress(typed);
    QString query = searchQuery;
    return QUrl(query.replace(QLatin1String("%s"), QString::fromLatin1(QUrl::toPercentEncoding(words))));
}
