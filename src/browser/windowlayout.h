#pragma once

#include <QList>

class AddressBar;
class BrowserMenus;
class FavoritesRow;
class FindBar;
class LinkPanel;
class QObject;
class QWidget;
class TextPane;
class WebEngine;
class WebToolbar;

// Sizes the controls to the window, takes them out of the way of the page in full screen and carries the
// Options menu's display toggles.
class WindowLayout
{
public:
    struct Parts
    {
        QWidget *window;
        QWidget *frameStatusBar;
        WebToolbar &toolbar;
        AddressBar &addressBar;
        FavoritesRow &favorites;
        FindBar &find;
        LinkPanel &links;
        WebEngine &engine;
        TextPane &textPane;
        BrowserMenus &menus;
    };

    explicit WindowLayout(Parts parts) : m(parts) { }

    // What the window system does for the rows aligned to the top: stack them and stretch them to the width.
    void stackTopRows();
    // The Resize handler: stretches the combo boxes and sizes the engine and the text pane, whose heights
    // stop at the window's bottom edge.
    void resize();
    // Full screen: hides every control but the engine's view, then shows again those that were shown.
    void hideControls();
    void showHiddenControls();
    // Options > Toolbar.
    void toggleToolbar();
    // The Options menu opens: both check marks follow what is shown.
    void optionsMenuOpened();
    // Options > Statusbar, reaching the form's menu item and its check mark by name.
    void optionsStatusbarProc(QObject *form);

private:
    void placeSecurityIcon();

    Parts m;
    QList<QWidget *> m_hidden; // the controls that were shown when full screen began
};
