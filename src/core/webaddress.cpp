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

} // namespace

QUrl urlFromTypedAddress(const QString &address)
{
    static const QRegularExpression namedScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString trimmed = address.trimmed();
    // A guess would turn "http://exa mple.com/" into an address on the host "http".
    const bool schemeNamed = namedScheme.match(trimmed).hasMatch();
    const QUrl url = schemeNamed ? QUrl(trimmed, QUrl::TolerantMode) : QUrl::fromUserInput(trimmed);
    const QString scheme = url.scheme();
    const bool needsHost = scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("ftp");
    if (!url.isValid() || url.isEmpty() || (needsHost && url.host().isEmpty())
        || (!schemeNamed && hostIsAWebScheme(url))) {
        throw AppError(ErrorNumber::InvalidProcedureCall,
            QStringLiteral("The address \"%1\" is not a valid address.").arg(shortened(address)));
    }
    return url;
}
