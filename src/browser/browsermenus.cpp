#include "browser/browsercontrols.h"
#include "browser/commands.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QWidget>

namespace {

QMenu *menu(QWidget *window, const char *name, const QString &caption)
{
    auto *menu = new QMenu(caption, window);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

void separator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

} // namespace

void buildMenus(BrowserControls &c, QWidget *window)
{
    QHash<QString, QMenu *> menus;
    for (const MenuSpec &spec : menuTable())
        menus.insert(QLatin1String(spec.name), menu(window, spec.name, QString::fromUtf8(spec.caption)));
    for (const Command &command : commandTable()) {
        QMenu *owner = menus.value(QLatin1String(command.menu));
        if (*command.separatorBefore)
            separator(owner, command.separatorBefore);
        QAction *action = item(owner, command.menuItem, QString::fromUtf8(command.caption));
        action->setCheckable(command.checkable);
        c.menuItems.insert(QLatin1String(command.menuItem), action);
    }
    c.mnuGo = menus.value(QStringLiteral("mnuGo"));
    c.mnuFile = menus.value(QStringLiteral("mnuFile"));
    c.mnuOptions = menus.value(QStringLiteral("mnuOptions"));
    c.mnuCopy = menus.value(QStringLiteral("mnuCopy"));
    c.mnuMail = menus.value(QStringLiteral("mnuMail"));
    c.mnuLinks = menus.value(QStringLiteral("mnuLinks"));
    const auto named = [&c](const char *name) { return c.menuItems.value(QLatin1String(name)); };
    c.mnuGoBack = named("mnuGoBack");
    c.mnuGoForward = named("mnuGoForward");
    c.mnuGoStop = named("mnuGoStop");
    c.mnuGoRefresh = named("mnuGoRefresh");
    c.mnuGoHome = named("mnuGoHome");
    c.mnuGoExit = named("mnuGoExit");
    c.mnuFileSearch = named("mnuFileSearch");
    c.mnuFileFavoritesList = named("mnuFileFavoritesList");
    c.mnuOptionsToolbar = named("mnuOptionsToolbar");
    c.mnuOptionsStatusbar = named("mnuOptionsStatusbar");
    c.mnuCopyPrintDesktop = named("mnuCopyPrintDesktop");
    c.mnuCopyCapDeskTop = named("mnuCopyCapDeskTop");
    c.mnuCopySaveDesktopFromClip = named("mnuCopySaveDesktopFromClip");
    c.mnuCopySaveTextFromClip = named("mnuCopySaveTextFromClip");
    c.mnuMailInbox = named("mnuMailInbox");
    c.mnuMailOutbox = named("mnuMailOutbox");
    c.mnuMailContacts = named("mnuMailContacts");
    c.mnuLinksDisplayCurrHTMLDoc = named("mnuLinksDisplayCurrHTMLDoc");
    c.mnuLinksListLinks = named("mnuLinksListLinks");
    c.mnuLinksDisplayLinkHTMLDoc = named("mnuLinksDisplayLinkHTMLDoc");
    c.mnuLinksPrintHTMLdoc = named("mnuLinksPrintHTMLdoc");
    c.mnuLinksSaveHTMLdoc = named("mnuLinksSaveHTMLdoc");
    c.mnuLinksRestoreWebBrowser = named("mnuLinksRestoreWebBrowser");

    for (int i = 0; i < 10; ++i) {
        const QString caption = i == 0 ? QStringLiteral("URLHistory") : QStringLiteral("URLHistory%1").arg(i);
        QAction *history = c.mnuFile->addAction(caption);
        history->setObjectName(QStringLiteral("mnuURLHistory(%1)").arg(i));
        history->setProperty("Index", i);
        history->setVisible(false);
        c.mnuURLHistory[i] = history;
    }
}
