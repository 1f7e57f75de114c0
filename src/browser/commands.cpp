#include "browser/commands.h"

#include "browser/addressbar.h"
#include "browser/favoritesrow.h"
#include "browser/viewmodes.h"
#include "browser/windowlayout.h"
#include "components/engine/webengine.h"
#include "core/apperror.h"
#include "tools/desktoptools.h"
#include "tools/documenttools.h"
#include "tools/mailfolders.h"

namespace {
using T = const CommandTargets &;
using C = const Command &;
constexpr auto Both = Views::Both;
constexpr auto BrowserOnly = Views::BrowserOnly;
constexpr auto TextOnly = Views::TextOnly;
constexpr auto Run = MenuRoute::RunHandler;
constexpr auto Toolbar = MenuRoute::ThroughToolbar;
constexpr auto BackToBrowser = MenuRoute::BackToBrowserThroughToolbar;
} // namespace

QString Command::reportName() const
{
    return reportedAs ? QLatin1String(reportedAs) : QLatin1String(menuItem) + QLatin1String("_Click");
}

const QList<MenuRow> &menuTable()
{
    static const QList<MenuRow> menus = {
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
        {"tbrBack", "Back", "mnuGo", "mnuGoBack", "&Back", "", BrowserOnly, Toolbar, "go-previous",
            [](T t, C) { t.engine.goBack(); }},
        {"tbrForward", "Forward", "mnuGo", "mnuGoForward", "&Forward", "", BrowserOnly, Toolbar, "go-next",
            [](T t, C) { t.engine.goForward(); }},
        {"tbrStop", "Stop", "mnuGo", "mnuGoStop", "&Stop", "mnuGosep1", BrowserOnly, Toolbar, "process-stop",
            [](T t, C) { t.addressBar.stop(); }},
        {"tbrRefresh", "Refresh", "mnuGo", "mnuGoRefresh", "&Refresh", "", BrowserOnly, BackToBrowser,
            "view-refresh", [](T t, C) { t.engine.refresh(); }},
        {"tbrHome", "Home", "mnuGo", "mnuGoHome", "&Home", "mnuGosep2", BrowserOnly, BackToBrowser, "go-home",
            [](T t, C) { t.engine.goHome(); }},
        {"", "", "mnuGo", "mnuGoExit", "&Exit", "mnuGosep3", BrowserOnly, Run, "",
            [](T t, C) { t.exitWindow(); }},

        {"tbrSearch", "Search", "mnuFile", "mnuFileSearch", "&Search", "", BrowserOnly, Toolbar, "edit-find",
            [](T t, C) { t.engine.goSearch(); }},
        {"tbrFavoritesList", "Display Favorites List", "mnuFile", "mnuFileFavoritesList", "&Favorites list",
            "mnuFileSep1", BrowserOnly, Run, "user-bookmarks", [](T t, C) { t.favorites.showRow(); }},

        {"", "", "mnuOptions", "mnuOptionsToolbar", "&Toolbar", "", Both, Run, "",
            [](T t, C) { t.layout.toggleToolbar(); }, true},
        {"", "", "mnuOptions", "mnuOptionsStatusbar", "&Statusbar", "", Both, Run, "",
            [](T t, C) { t.layout.optionsStatusbarProc(t.form); }, true},

        {"tbrPrintDesktop", "Print desktop", "mnuCopy", "mnuCopyPrintDesktop", "&Print desktop", "", BrowserOnly, Run,
            "document-print", [](T t, C c) { t.desktop.printDesktop(c.reportName()); }},
        {"tbrCapDesktop", "Capture desktop to file directly", "mnuCopy", "mnuCopyCapDeskTop",
            "&Capture desktop to file direct", "mnuCopysep1", BrowserOnly, Run, "camera-photo",
            [](T t, C c) { t.desktop.captureDesktop(c.reportName()); }},
        {"", "", "mnuCopy", "mnuCopySaveDesktopFromClip", "Save &desktop  from clipboard (PrnScreen first)",
            "mnuCopysep2", BrowserOnly, Run, "", [](T t, C c) { t.desktop.saveDesktopFromClip(c.reportName()); }},
        {"", "", "mnuCopy", "mnuCopySaveTextFromClip", "Save screen &text", "", BrowserOnly, Run, "",
            [](T t, C c) { t.desktop.saveScreenText(c.reportName()); }},

        {"tbrInbox", "Mail Inbox", "mnuMail", "mnuMailInbox", "&Inbox", "", Both, Toolbar, "mail-folder-inbox",
            [](T t, C) { t.mail.OutlookLogon(QStringLiteral("Inbox")); }},
        {"tbrOutbox", "Mail Outbox", "mnuMail", "mnuMailOutbox", "&Outbox", "", Both, Toolbar, "mail-folder-outbox",
            [](T t, C) { t.mail.OutlookLogon(QStringLiteral("Outbox")); }},
        {"tbrContacts", "Contacts", "mnuMail", "mnuMailContacts", "&Contacts", "", Both, Toolbar,
            "x-office-address-book", [](T t, C) { t.mail.OutlookLogon(QStringLiteral("Contacts")); }},

        {"tbrDisplayCurrHTMLDoc", "Display current HTML document", "mnuLinks", "mnuLinksDisplayCurrHTMLDoc",
            "Dispaly &current HTML doc", "", Both, Run, "",
            [](T t, C c) { t.documents.displayCurrentHtmlDoc(c.reportName()); }},
        {"tbrListLinks", "List links", "mnuLinks", "mnuLinksListLinks", "&List links", "mnuLinksep1", Both, Run, "",
            [](T t, C c) { t.documents.listLinks(c.reportName()); }},
        {"tbrDisplayLinkHTMLDoc", "Display link HTML document", "mnuLinks", "mnuLinksDisplayLinkHTMLDoc",
            "&Dispaly Link HTML doc", "", Both, Run, "", [](T t, C) { t.documents.displayLinkHtmlDoc(); }},
        {"tbrPrintHTMLDoc", "Print displayed HTML doc (highlighted or all)", "mnuLinks", "mnuLinksPrintHTMLdoc",
            "&Print HTML doc (highlighted or all)", "mnuLinksep2", TextOnly, Run, "",
            [](T t, C c) { t.documents.printHtmlDoc(c.reportName()); }, false, "mnuLinkPrintHTMLDoc_Click"},
        {"tbrSaveHTMLDoc", "Save displayed HTML document", "mnuLinks", "mnuLinksSaveHTMLdoc", "&Save HTML doc",
            "", TextOnly, Run, "document-save",
            [](T t, C c) { t.documents.saveHtmlDoc(c.reportName()); }, false, "mnuLinkSaveHTMLDoc_Click"},
        {"tbrRestoreWebBrowser", "Restore web browser", "mnuLinks", "mnuLinksRestoreWebBrowser",
            "&Restore web browser", "mnuLinksep3", Both, Run, "", [](T t, C) {
                // A Links command still waiting would otherwise switch to text view when its answer comes.
                t.documents.endWaits();
                t.viewModes.restoreWebBrowser();
            }},
    };
    // clang-format on
    return commands;
}

const Command &commandOfMenuItem(const QString &menuItem)
{
    for (const Command &command : commandTable()) {
        if (menuItem == QLatin1String(command.menuItem))
            return command;
    }
    throw AppError::elementNotFound();
}
