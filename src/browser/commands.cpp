#include "browser/commands.h"

#include "browser/browsercommands.h"

namespace {
using B = BrowserCommands;
constexpr auto Both = Views::Both;
constexpr auto BrowserOnly = Views::BrowserOnly;
constexpr auto TextOnly = Views::TextOnly;
constexpr auto Run = MenuRoute::RunHandler;
constexpr auto Toolbar = MenuRoute::ThroughToolbar;
constexpr auto BackToBrowser = MenuRoute::BackToBrowserThroughToolbar;
} // namespace

const QList<MenuSpec> &menuTable()
{
    static const QList<MenuSpec> menus = {
        {"mnuGo", "&Go", BrowserOnly},
        {"mnuFile", "&File", BrowserOnly},
        {"mnuOptions", "&Options", Both},
        {"mnuCopy", "&Copy", BrowserOnly},
        {"mnuMail", "&Mail", Both},
        {"mnuLinks", "&Links", Both},
    };
    return menus;
}

const QList<Command> &commandTable()
{
    // clang-format off
    static const QList<Command> commands = {
        {"tbrBack", "Back", "mnuGo", "mnuGoBack", "&Back", "", BrowserOnly, Toolbar, &B::goBack},
        {"tbrForward", "Forward", "mnuGo", "mnuGoForward", "&Forward", "", BrowserOnly, Toolbar, &B::goForward},
        {"tbrStop", "Stop", "mnuGo", "mnuGoStop", "&Stop", "mnuGosep1", BrowserOnly, Toolbar, &B::stop},
        {"tbrRefresh", "Refresh", "mnuGo", "mnuGoRefresh", "&Refresh", "", BrowserOnly, BackToBrowser, &B::refresh},
        {"tbrHome", "Home", "mnuGo", "mnuGoHome", "&Home", "mnuGosep2", BrowserOnly, BackToBrowser, &B::goHome},
        {"", "", "mnuGo", "mnuGoExit", "&Exit", "mnuGosep3", BrowserOnly, Run, &B::exitWindow},

        {"tbrSearch", "Search", "mnuFile", "mnuFileSearch", "&Search", "", BrowserOnly, Toolbar, &B::goSearch},
        {"tbrFavoritesList", "Display Favorites List", "mnuFile", "mnuFileFavoritesList", "&Favorites list",
            "mnuFileSep1", BrowserOnly, Run, &B::showFavoritesList},

        {"", "", "mnuOptions", "mnuOptionsToolbar", "&Toolbar", "", Both, Run, &B::toggleToolbar, true},
        {"", "", "mnuOptions", "mnuOptionsStatusbar", "&Statusbar", "", Both, Run, &B::toggleStatusbar, true},

        {"tbrPrintDesktop", "Print desktop", "mnuCopy", "mnuCopyPrintDesktop", "&Print desktop", "", BrowserOnly, Run,
            &B::printDesktop},
        {"tbrCapDesktop", "Capture desktop to file directly", "mnuCopy", "mnuCopyCapDeskTop",
            "&Capture desktop to file direct", "mnuCopysep1", BrowserOnly, Run, &B::captureDesktop},
        {"", "", "mnuCopy", "mnuCopySaveDesktopFromClip", "Save &desktop  from clipboard (PrnScreen first)",
            "mnuCopysep2", BrowserOnly, Run, &B::saveDesktopFromClip},
        {"", "", "mnuCopy", "mnuCopySaveTextFromClip", "Save screen &text", "", BrowserOnly, Run, &B::saveTextFromClip},

        {"tbrInbox", "Mail Inbox", "mnuMail", "mnuMailInbox", "&Inbox", "", Both, Toolbar, &B::mailInbox},
        {"tbrOutbox", "Mail Outbox", "mnuMail", "mnuMailOutbox", "&Outbox", "", Both, Toolbar, &B::mailOutbox},
        {"tbrContacts", "Contacts", "mnuMail", "mnuMailContacts", "&Contacts", "", Both, Toolbar,
            &B::mailContacts},

        {"tbrDisplayCurrHTMLDoc", "Display current HTML document", "mnuLinks", "mnuLinksDisplayCurrHTMLDoc",
            "Dispaly &current HTML doc", "", Both, Run, &B::displayCurrentHtmlDoc},
        {"tbrListLinks", "List links", "mnuLinks", "mnuLinksListLinks", "&List links", "mnuLinksep1", Both, Run,
            &B::listLinks},
        {"tbrDisplayLinkHTMLDoc", "Display link HTML document", "mnuLinks", "mnuLinksDisplayLinkHTMLDoc",
            "&Dispaly Link HTML doc", "", Both, Run, &B::displayLinkHtmlDoc},
        {"tbrPrintHTMLDoc", "Print displayed HTML doc (highlighted or all)", "mnuLinks", "mnuLinksPrintHTMLdoc",
            "&Print HTML doc (highlighted or all)", "mnuLinksep2", TextOnly, Run, &B::printHtmlDoc},
        {"tbrSaveHTMLDoc", "Save displayed HTML document", "mnuLinks", "mnuLinksSaveHTMLdoc", "&Save HTML doc",
            "", TextOnly, Run, &B::saveHtmlDoc},
        {"tbrRestoreWebBrowser", "Restore web browser", "mnuLinks", "mnuLinksRestoreWebBrowser",
            "&Restore web browser", "mnuLinksep3", Both, Run, &B::restoreWebBrowser},
    };
    // clang-format on
    return commands;
}
