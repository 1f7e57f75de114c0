#include "browser/toolbarbuttons.h"

#include "components/apperror.h"

#include <QAction>

const QList<ToolbarButtonSpec> &webToolbarLayout()
{
    static const QList<ToolbarButtonSpec> layout = {
        {"tbrBack", "Back"},
        {"tbrForward", "Forward"},
        {"tbrStop", "Stop"},
        {"tbrRefresh", "Refresh"},
        {"tbrHome", "Home"},
        {"", ""},
        {"tbrSearch", "Search"},
        {"tbrFavoritesList", "Display Favorites List"},
        {"", ""},
        {"tbrPrintDesktop", "Print desktop"},
        {"tbrCapDesktop", "Capture desktop to file directly"},
        {"", ""},
        {"tbrInbox", "Mail Inbox"},
        {"tbrOutbox", "Mail Outbox"},
        {"tbrContacts", "Contacts"},
        {"", ""},
        {"tbrDisplayCurrHTMLDoc", "Display current HTML document"},
        {"tbrListLinks", "List links"},
        {"tbrDisplayLinkHTMLDoc", "Display link HTML document"},
        {"tbrPrintHTMLDoc", "Print displayed HTML doc (highlighted or all)"},
        {"tbrSaveHTMLDoc", "Save displayed HTML document"},
        {"tbrRestoreWebBrowser", "Restore web browser"},
        {"", ""},
    };
    return layout;
}

void ToolbarButtons::add(const QString &key, QAction *button)
{
    button->setProperty("Key", key);
    m_byKey.insert(key, button);
}

QAction *ToolbarButtons::item(const QString &key) const
{
    QAction *button = m_byKey.value(key);
    if (!button)
        throw AppError(ErrorNumber::ElementNotFound, QStringLiteral("Element not found"));
    return button;
}

QString ToolbarButtons::keyOf(const QAction *button)
{
    if (!button)
        throw AppError(ErrorNumber::ObjectRequired, QStringLiteral("Object required"));
    return button->property("Key").toString();
}
