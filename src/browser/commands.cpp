/*
 * Holds the browser window's command table and menu table, and the handlers the rows name. Each
 * row is a Command built with designated initializers, and its run pointer is one of the small
 * functions below. A handler passes the work to a target in CommandTargets, adding the command's
 * report name where the target reports failures. The tables are built once, on first use, as
 * function-local statics. The dispatcher, the menus and the toolbar read them through these
 * accessors. commandOfMenuItem maps a menu item's object name back to its row.
 */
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
// Short names so each row of the table below stays readable.
constexpr auto Both = Views::Both;
constexpr auto BrowserOnly = Views::BrowserOnly;
constexpr auto TextOnly = Views::TextOnly;
// A row that gives no route keeps the default MenuRoute::RunHandler, as Go > Exit and the Copy and
// Links rows do.
constexpr auto Toolbar = MenuRoute::ThroughToolbar;
constexpr auto BackToBrowser = MenuRoute::BackToBrowserThroughToolbar;

// The handlers: each hands its command to the piece or tool that carries it.
// clang-format off
void goBack(T t, C) { t.engine.goBack(); }
void goForward(T t, C) { t.engine.goForward(); }
void stop(T t, C) { t.addressBar.stop(); }
void refresh(T t, C) { t.engine.refresh(); }
void goHome(T t, C) { t.engine.goHome(); }
void exitWindow(T t, C) { t.exitWindow(); }
void search(T t, C) { t.engine.goSearch(); }
void showFavorites(T t, C) { t.favorites.showRow(); }
void toggleToolbar(T t, C) { t.layout.toggleToolbar(); }
// Unlike the other handlers, this one passes the window object to the target rather than calling a
// method of it alone.
void toggleStatusbar(T t, C) { t.layout.optionsStatusbarProc(t.form); }
// The desktop and document tools receive the report name, so a failure names the menu item, e.g.
// "mnuCopyCapDeskTop_Click".
void printDesktop(T t, C c) { t.desktop.printDesktop(c.reportName()); }
void captureDesktop(T t, C c) { t.desktop.captureDesktop(c.reportName()); }
void saveDesktopFromClip(T t, C c) { t.desktop.saveDesktopFromClip(c.reportName()); }
void saveScreenText(T t, C c) { t.desktop.saveScreenText(c.reportName()); }
// The three mail commands differ only in the folder name they pass.
void openInbox(T t, C) { t.mail.OutlookLogon(QStringLiteral("Inbox")); }
void openOutbox(T t, C) { t.mail.OutlookLogon(QStringLiteral("Outbox")); }
void openContacts(T t, C) { t.mail.OutlookLogon(QStringLiteral("Contacts")); }
void displayCurrentHtmlDoc(T t, C c) { t.documents.displayCurrentHtmlDoc(c.reportName()); }
void listLinks(T t, C c) { t.documents.listLinks(c.reportName()); }
void displayLinkHtmlDoc(T t, C) { t.documents.displayLinkHtmlDoc(); }
void printHtmlDoc(T t, C c) { t.documents.printHtmlDoc(c.reportName()); }
void saveHtmlDoc(T t, C c) { t.documents.saveHtmlDoc(c.reportName()); }
// clang-format on

void restoreWebBrowser(T t, C)
{
    // A Links command still waiting would otherwise switch to text view when its answer comes.
    t.documents.endWaits();
    // The view switch comes after endWaits, so no pending answer can switch the view back.
    t.viewModes.restoreWebBrowser();
}

} // namespace

QString Command::reportName() const
{
    // Without reportedAs, the name is the menu item plus "_Click", so "mnuGoBack" becomes
    // "mnuGoBack_Click". With it, reportedAs is used as it stands: the Print HTML doc row reports
    // "mnuLinkPrintHTMLDoc_Click" rather than "mnuLinksPrintHTMLdoc_Click".
    return reportedAs ? QLatin1String(reportedAs) : QLatin1String(menuItem) + QLatin1String("_Click");
}

const QList<MenuRow> &menuTable()
{
    // Built once, on the first call; C++ makes that first initialization happen once even when
    // threads race.
    static const QList<MenuRow> menus = {
        {"mnuGo", "&Go", BrowserOnly},
        {"mnuFile", "&File", BrowserOnly},
        {"mnuOptions", "&Options", Both},
        {"mnuCopy", "&Copy", BrowserOnly},
        {"mnuMail", "&Mail", Both},
        {"mnuLinks", "&Links", Both},
    };
    // The list lives until the program ends, so references and pointers into it stay valid.
    return menus;
}

// Returns 23 rows: Go 6, File 2, Options 2, Copy 4, Mail 3, Links 6. Eighteen of them have a
// buttonKey. In each row the designated fields must appear in declaration order, or the row does
// not compile. Fields left out take their defaults: enabled in both views, the handler run
// directly, no button, no shortcut, not checkable. The only enabledIn values used here are
// BrowserOnly and TextOnly. The order of the rows is the menu order and the toolbar order. Moving
// a row moves its item and its button.
const QList<Command> &commandTable()
{
    // clang-format off
    static const QList<Command> commands = {
        {.menu = "mnuGo", .menuItem = "mnuGoBack", .caption = "&Back", .enabledIn = BrowserOnly,
            .route = Toolbar, .buttonKey = "tbrBack", .toolTip = "Back", .themeIcon = "go-previous",
            .shortcuts = {Qt::ALT | Qt::Key_Left}, .run = goBack},
        {.menu = "mnuGo", .menuItem = "mnuGoForward", .caption = "&Forward", .enabledIn = BrowserOnly,
            .route = Toolbar, .buttonKey = "tbrForward", .toolTip = "Forward", .themeIcon = "go-next",
            .shortcuts = {Qt::ALT | Qt::Key_Right}, .run = goForward},
        {.menu = "mnuGo", .menuItem = "mnuGoStop", .caption = "&Stop", .separatorBefore = "mnuGosep1",
            .enabledIn = BrowserOnly, .route = Toolbar, .buttonKey = "tbrStop", .toolTip = "Stop",
            .themeIcon = "process-stop", .run = stop},
        {.menu = "mnuGo", .menuItem = "mnuGoRefresh", .caption = "&Refresh", .enabledIn = BrowserOnly,
            .route = BackToBrowser, .buttonKey = "tbrRefresh", .toolTip = "Refresh",
            .themeIcon = "view-refresh", .shortcuts = {Qt::Key_F5, Qt::CTRL | Qt::Key_R}, .run = refresh},
        {.menu = "mnuGo", .menuItem = "mnuGoHome", .caption = "&Home", .separatorBefore = "mnuGosep2",
            .enabledIn = BrowserOnly, .route = BackToBrowser, .buttonKey = "tbrHome", .toolTip = "Home",
            .themeIcon = "go-home", .shortcuts = {Qt::ALT | Qt::Key_Home}, .run = goHome},
        {.menu = "mnuGo", .menuItem = "mnuGoExit", .caption = "&Exit", .separatorBefore = "mnuGosep3",
            .enabledIn = BrowserOnly, .run = exitWindow},

        {.menu = "mnuFile", .menuItem = "mnuFileSearch", .caption = "&Search", .enabledIn = BrowserOnly,
            .route = Toolbar, .buttonKey = "tbrSearch", .toolTip = "Search", .themeIcon = "edit-find",
            .run = search},
        {.menu = "mnuFile", .menuItem = "mnuFileFavoritesList", .caption = "&Favorites list",
            .separatorBefore = "mnuFileSep1", .enabledIn = BrowserOnly, .buttonKey = "tbrFavoritesList",
            .toolTip = "Display Favorites List", .themeIcon = "user-bookmarks", .run = showFavorites},

        {.menu = "mnuOptions", .menuItem = "mnuOptionsToolbar", .caption = "&Toolbar", .checkable = true,
            .run = toggleToolbar},
        {.menu = "mnuOptions", .menuItem = "mnuOptionsStatusbar", .caption = "&Statusbar", .checkable = true,
            .run = toggleStatusbar},

        {.menu = "mnuCopy", .menuItem = "mnuCopyPrintDesktop", .caption = "&Print desktop",
            .enabledIn = BrowserOnly, .buttonKey = "tbrPrintDesktop", .toolTip = "Print desktop",
            .themeIcon = "document-print", .run = printDesktop},
        {.menu = "mnuCopy", .menuItem = "mnuCopyCapDeskTop", .caption = "&Capture desktop to file direct",
            .separatorBefore = "mnuCopysep1", .enabledIn = BrowserOnly, .buttonKey = "tbrCapDesktop",
            .toolTip = "Capture desktop to file directly", .themeIcon = "camera-photo",
            .run = captureDesktop},
        {.menu = "mnuCopy", .menuItem = "mnuCopySaveDesktopFromClip",
            .caption = "Save &desktop  from clipboard (PrnScreen first)", .separatorBefore = "mnuCopysep2",
            .enabledIn = BrowserOnly, .run = saveDesktopFromClip},
        {.menu = "mnuCopy", .menuItem = "mnuCopySaveTextFromClip", .caption = "Save screen &text",
            .enabledIn = BrowserOnly, .run = saveScreenText},

        {.menu = "mnuMail", .menuItem = "mnuMailInbox", .caption = "&Inbox", .route = Toolbar,
            .buttonKey = "tbrInbox", .toolTip = "Mail Inbox", .themeIcon = "mail-folder-inbox",
            .run = openInbox},
        {.menu = "mnuMail", .menuItem = "mnuMailOutbox", .caption = "&Outbox", .route = Toolbar,
            .buttonKey = "tbrOutbox", .toolTip = "Mail Outbox", .themeIcon = "mail-folder-outbox",
            .run = openOutbox},
        {.menu = "mnuMail", .menuItem = "mnuMailContacts", .caption = "&Contacts", .route = Toolbar,
            .buttonKey = "tbrContacts", .toolTip = "Contacts", .themeIcon = "x-office-address-book",
            .run = openContacts},

        {.menu = "mnuLinks", .menuItem = "mnuLinksDisplayCurrHTMLDoc", .caption = "Dispaly &current HTML doc",
            .buttonKey = "tbrDisplayCurrHTMLDoc", .toolTip = "Display current HTML document",
            .run = displayCurrentHtmlDoc},
        {.menu = "mnuLinks", .menuItem = "mnuLinksListLinks", .caption = "&List links",
            .separatorBefore = "mnuLinksep1", .buttonKey = "tbrListLinks", .toolTip = "List links",
            .run = listLinks},
        {.menu = "mnuLinks", .menuItem = "mnuLinksDisplayLinkHTMLDoc", .caption = "&Dispaly Link HTML doc",
            .buttonKey = "tbrDisplayLinkHTMLDoc", .toolTip = "Display link HTML document",
            .run = displayLinkHtmlDoc},
        {.menu = "mnuLinks", .menuItem = "mnuLinksPrintHTMLdoc",
            .caption = "&Print HTML doc (highlighted or all)", .separatorBefore = "mnuLinksep2",
            .enabledIn = TextOnly, .buttonKey = "tbrPrintHTMLDoc",
            .toolTip = "Print displayed HTML doc (highlighted or all)", .run = printHtmlDoc,
            .reportedAs = "mnuLinkPrintHTMLDoc_Click"},
        {.menu = "mnuLinks", .menuItem = "mnuLinksSaveHTMLdoc", .caption = "&Save HTML doc",
            .enabledIn = TextOnly, .buttonKey = "tbrSaveHTMLDoc", .toolTip = "Save displayed HTML document",
            .themeIcon = "document-save", .run = saveHtmlDoc, .reportedAs = "mnuLinkSaveHTMLDoc_Click"},
        {.menu = "mnuLinks", .menuItem = "mnuLinksRestoreWebBrowser", .caption = "&Restore web browser",
            .separatorBefore = "mnuLinksep3", .buttonKey = "tbrRestoreWebBrowser",
            .toolTip = "Restore web browser", .run = restoreWebBrowser},
    };
    // clang-format on
    return commands;
}

const Command &commandOfMenuItem(const QString &menuItem)
{
    // A linear scan with an exact, case-sensitive match on the object name. The first row with
    // that name is returned.
    for (const Command &command : commandTable()) {
        if (menuItem == QLatin1String(command.menuItem))
            return command;
    }
    // Reached only when no row has this menu item name.
    throw AppError::elementNotFound();
}
