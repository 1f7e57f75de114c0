#include "browser/icons.h"

#include <QHash>

namespace Icons {

namespace {

QString themeName(const QString &key)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("tbrBack"), QStringLiteral("go-previous")},
        {QStringLiteral("tbrForward"), QStringLiteral("go-next")},
        {QStringLiteral("tbrStop"), QStringLiteral("process-stop")},
        {QStringLiteral("tbrRefresh"), QStringLiteral("view-refresh")},
        {QStringLiteral("tbrHome"), QStringLiteral("go-home")},
        {QStringLiteral("tbrSearch"), QStringLiteral("edit-find")},
        {QStringLiteral("tbrFavoritesList"), QStringLiteral("user-bookmarks")},
        {QStringLiteral("tbrPrintDesktop"), QStringLiteral("document-print")},
        {QStringLiteral("tbrCapDesktop"), QStringLiteral("camera-photo")},
        {QStringLiteral("tbrInbox"), QStringLiteral("mail-folder-inbox")},
        {QStringLiteral("tbrOutbox"), QStringLiteral("mail-folder-outbox")},
        {QStringLiteral("tbrContacts"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("tbrSaveHTMLDoc"), QStringLiteral("document-save")},
        {QStringLiteral("tbrOpen"), QStringLiteral("window-new")},
    };
    return names.value(key);
}

} // namespace

QIcon forKey(const QString &key)
{
    const QIcon bundled(QStringLiteral(":/icons/%1.svg").arg(key));
    const QString name = themeName(key);
    return name.isEmpty() ? bundled : QIcon::fromTheme(name, bundled);
}

QIcon application()
{
    return QIcon(QStringLiteral(":/icons/app.svg"));
}

} // namespace Icons
