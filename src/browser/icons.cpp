/*
 * Looks up pictures by key in the bundled resources, letting a named desktop theme icon take
 * precedence.
 */
#include "browser/icons.h"

namespace Icons {

QIcon forKey(const QString &key, const QString &themeName)
{
    const QIcon bundled(QStringLiteral(":/icons/%1.svg").arg(key));
    return themeName.isEmpty() ? bundled : QIcon::fromTheme(themeName, bundled);
}

QIcon application()
{
    return QIcon(QStringLiteral(":/icons/app.svg"));
}

} // namespace Icons
