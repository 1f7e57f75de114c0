#pragma once

#include <QList>
#include <QString>

class BrowserCommands;

// The views a command's button or menu item is enabled in.
enum class Views { Both, BrowserOnly, TextOnly };

// What the menu item does when chosen.
enum class MenuRoute {
    RunHandler, // runs the command's handler itself
    ThroughToolbar, // hands the toolbar button with the command's key to the dispatcher
    BackToBrowserThroughToolbar, // returns to browser view first, then as ThroughToolbar
};

// One command of the browser window: its toolbar button, its menu item and its handler. The toolbar, the
// menus, the dispatcher and the view modes are all built from the one table below.
struct Command
{
    const char *key; // toolbar key; empty when the command has no button
    const char *toolTip; // the button's tool tip
    const char *menu; // object name of the menu holding the item
    const char *menuItem; // object name of the menu item
    const char *caption;
    const char *separatorBefore; // object name of a separator placed before the item, or empty
    Views enabledIn;
    MenuRoute route;
    void (BrowserCommands::*handler)();
    bool checkable = false;
};

struct MenuSpec
{
    const char *name;
    const char *caption;
    Views enabledIn;
};

// The six menus in menu-bar order.
const QList<MenuSpec> &menuTable();
// Every command in menu order; the toolbar shows the keyed ones in the same order, a separator after each
// menu's group.
const QList<Command> &commandTable();
