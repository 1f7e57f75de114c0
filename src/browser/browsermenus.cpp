#include "browser/browsercontrols.h"

#include <QAction>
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
    c.mnuGo = menu(window, "mnuGo", QStringLiteral("&Go"));
    c.mnuGoBack = item(c.mnuGo, "mnuGoBack", QStringLiteral("&Back"));
    c.mnuGoForward = item(c.mnuGo, "mnuGoForward", QStringLiteral("&Forward"));
    separator(c.mnuGo, "mnuGosep1");
    c.mnuGoStop = item(c.mnuGo, "mnuGoStop", QStringLiteral("&Stop"));
    c.mnuGoRefresh = item(c.mnuGo, "mnuGoRefresh", QStringLiteral("&Refresh"));
    separator(c.mnuGo, "mnuGosep2");
    c.mnuGoHome = item(c.mnuGo, "mnuGoHome", QStringLiteral("&Home"));
    separator(c.mnuGo, "mnuGosep3");
    c.mnuGoExit = item(c.mnuGo, "mnuGoExit", QStringLiteral("&Exit"));

    c.mnuFile = menu(window, "mnuFile", QStringLiteral("&File"));
    c.mnuFileSearch = item(c.mnuFile, "mnuFileSearch", QStringLiteral("&Search"));
    separator(c.mnuFile, "mnuFileSep1");
    c.mnuFileFavoritesList = item(c.mnuFile, "mnuFileFavoritesList", QStringLiteral("&Favorites list"));
    for (int i = 0; i < 10; ++i) {
        const QString caption = i == 0 ? QStringLiteral("URLHistory") : QStringLiteral("URLHistory%1").arg(i);
        QAction *history = c.mnuFile->addAction(caption);
        history->setObjectName(QStringLiteral("mnuURLHistory(%1)").arg(i));
        history->setProperty("Index", i);
        history->setVisible(false);
        c.mnuURLHistory[i] = history;
    }

    c.mnuOptions = menu(window, "mnuOptions", QStringLiteral("&Options"));
    c.mnuOptionsToolbar = item(c.mnuOptions, "mnuOptionsToolbar", QStringLiteral("&Toolbar"));
    c.mnuOptionsToolbar->setCheckable(true);
    c.mnuOptionsStatusbar = item(c.mnuOptions, "mnuOptionsStatusbar", QStringLiteral("&Statusbar"));
    c.mnuOptionsStatusbar->setCheckable(true);

    c.mnuCopy = menu(window, "mnuCopy", QStringLiteral("&Copy"));
    c.mnuCopyPrintDesktop = item(c.mnuCopy, "mnuCopyPrintDesktop", QStringLiteral("&Print desktop"));
    separator(c.mnuCopy, "mnuCopysep1");
    c.mnuCopyCapDeskTop
        = item(c.mnuCopy, "mnuCopyCapDeskTop", QStringLiteral("&Capture desktop to file direct"));
    separator(c.mnuCopy, "mnuCopysep2");
    c.mnuCopySaveDesktopFromClip = item(c.mnuCopy, "mnuCopySaveDesktopFromClip",
        QStringLiteral("Save &desktop  from clipboard (PrnScreen first)"));
    c.mnuCopySaveTextFromClip
        = item(c.mnuCopy, "mnuCopySaveTextFromClip", QStringLiteral("Save screen &text"));

    c.mnuMail = menu(window, "mnuMail", QStringLiteral("&Mail"));
    c.mnuMailInbox = item(c.mnuMail, "mnuMailInbox", QStringLiteral("&Inbox"));
    c.mnuMailOutbox = item(c.mnuMail, "mnuMailOutbox", QStringLiteral("&Outbox"));
    c.mnuMailContacts = item(c.mnuMail, "mnuMailContacts", QStringLiteral("&Contacts"));

    c.mnuLinks = menu(window, "mnuLinks", QStringLiteral("&Links"));
    c.mnuLinksDisplayCurrHTMLDoc
        = item(c.mnuLinks, "mnuLinksDisplayCurrHTMLDoc", QStringLiteral("Dispaly &current HTML doc"));
    separator(c.mnuLinks, "mnuLinksep1");
    c.mnuLinksListLinks = item(c.mnuLinks, "mnuLinksListLinks", QStringLiteral("&List links"));
    c.mnuLinksDisplayLinkHTMLDoc
        = item(c.mnuLinks, "mnuLinksDisplayLinkHTMLDoc", QStringLiteral("&Dispaly Link HTML doc"));
    separator(c.mnuLinks, "mnuLinksep2");
    c.mnuLinksPrintHTMLdoc
        = item(c.mnuLinks, "mnuLinksPrintHTMLdoc", QStringLiteral("&Print HTML doc (highlighted or all)"));
    c.mnuLinksSaveHTMLdoc = item(c.mnuLinks, "mnuLinksSaveHTMLdoc", QStringLiteral("&Save HTML doc"));
    separator(c.mnuLinks, "mnuLinksep3");
    c.mnuLinksRestoreWebBrowser
        = item(c.mnuLinks, "mnuLinksRestoreWebBrowser", QStringLiteral("&Restore web browser"));
}
