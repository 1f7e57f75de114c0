#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class AddressBar;
class DesktopTools;
class DocumentTools;
class FavoritesRow;
class MailFolders;
class QObject;
class ViewModes;
class WebEngine;
class WindowLayout;

// The views a command's button or menu item is enabled in.
enum class Views { Both, BrowserOnly, TextOnly };

// What the menu item does when chosen.
enum class MenuRoute {
    RunHandler, // runs the command's handler itself
    ThroughToolbar, // hands the toolbar button with the command's key to the dispatcher
    BackToBrowserThroughToolbar, // returns to browser view first, then as ThroughToolbar
};

// The pieces of the window a command's handler hands the command to.
struct CommandTargets
{
    WebEngine &engine;
    AddressBar &addressBar;
    ViewModes &viewModes;
    FavoritesRow &favorites;
    WindowLayout &layout;
    DocumentTools &documents;
    DesktopTools &desktop;
    MailFolders &mail;
    QObject *form; // the window, as Options > Statusbar reaches it by name
    std::function<void()> exitWindow; // Go > Exit closes the window
};

// One command of the browser window: its menu item, its toolbar button, its keys and its handler. The
// toolbar, the menus, the dispatcher, the view modes and the window's keys are all built from the one table
// below; a new command is one more row and the handler function it names.
struct Command
{
    using Handler = void (*)(const CommandTargets &targets, const Command &command);

    const char *menu = ""; // object name of the menu holding the item
    const char *menuItem = ""; // object name of the menu item
    const char *caption = "";
    const char *separatorBefore = ""; // object name of a separator placed before the item, or empty
    Views enabledIn = Views::Both;
    MenuRoute route = MenuRoute::RunHandler;
    bool checkable = false;
    // The toolbar button's key, also the name of its bundled picture; empty when it has no button.
    const char *buttonKey = "";
    const char *toolTip = ""; // the button's tool tip
    const char *themeIcon = ""; // the desktop icon theme's name for the button's picture, or empty
    // The window's keys for the command. They press its button, so they act only where the button is enabled.
    QList<QKeySequence> shortcuts = {};
    Handler run = nullptr;
    const char *reportedAs = nullptr; // the handler's name in error reports, when not the menu item's Click

    // The name its failures are reported under, e.g. "mnuCopyPrintDesktop_Click".
    QString reportName() const;
};

struct MenuRow
{
    const char *name;
    const char *caption;
    Views enabledIn;
};

// The six menus in menu-bar order.
const QList<MenuRow> &menuTable();
// Every command in menu order; the toolbar shows the keyed ones in the same order, a separator after each
// menu's group.
const QList<Command> &commandTable();
// The row of a menu item; throws when there is none.
const Command &commandOfMenuItem(const QString &menuItem);
