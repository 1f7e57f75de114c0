#pragma once

#include "browser/addressbar.h"
#include "browser/browsermenus.h"
#include "browser/browsershortcuts.h"
#include "browser/browsertoolwindow.h"
#include "browser/commanddispatcher.h"
#include "browser/commands.h"
#include "browser/favoritesrow.h"
#include "browser/findbar.h"
#include "browser/linkpanel.h"
#include "browser/pagefullscreen.h"
#include "browser/pageprint.h"
#include "browser/recenturlmenu.h"
#include "browser/viewmodes.h"
#include "browser/webtoolbar.h"
#include "browser/windowlayout.h"
#include "components/app/untrappedguard.h"
#include "tools/desktoptools.h"
#include "tools/documenttools.h"
#include "tools/mailfolders.h"

#include <QWidget>
#include <functional>

class CommonDialog;
class ComponentFactory;
class InetTransfer;
class TextPane;
class WebEngine;
struct BrowserState;

// The browser window: the engine with its toolbar, address, link and favourites rows, text pane and six
// menus. It composes the pieces that carry the behaviour, each the owner of its controls; its own concern is
// the window's life: load, activation, close.
class BrowserWindow : public QWidget
{
    Q_OBJECT
public:
    // What the window uses of the frame around it.
    struct FrameParts
    {
        QWidget *frameToolBar = nullptr;
        QWidget *statusBar = nullptr;
        CommonDialog *commonDialog = nullptr;
    };

    BrowserWindow(
        ComponentFactory &components, BrowserState &state, FrameParts frame, QWidget *parent = nullptr);
    ~BrowserWindow() override;

    // The load sequence; `showInFrame` shows the window maximised in the frame. A start address is navigated
    // to as a typed one, instead of Go > Home.
    void load(const std::function<void()> &showInFrame, const QString &startAddress = {});
    // Shows an address as if the user had typed it in the address box and pressed Enter.
    void openAddress(const QString &address);
    // Each time the window becomes the active window.
    void activate();

    void WriteRecentURLs(const QString &address);
    void OptionsStatusbarProc(QObject *form);
    // The error report box: the procedure's name, CR LF, the error number, five spaces, the description.
    void ErrMsgProc(const QString &procedureName, const AppError &error);

    const QList<QMenu *> &menus() const { return m_menus.menus(); }
    // The window's variables: the tests read them.
    BrowserState &state() { return m_state; }

signals:
    // The page entered full screen (the window shows only the page) or left it (the window is as before).
    void fullScreenChanged(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHostedComponents();
    // The rows, the view and the find row placed to the window's size.
    void layOut();
    void connectCommands();
    void chooseMenuItem(const Command &command);
    void goHome();
    // Whether the window may close now; the user may keep it open rather than lose what is still running.
    bool mayClose();
    void closeSequence();
    void exitWindow();

    ComponentFactory &m_components;
    BrowserState &m_state;
    FrameParts m_frame;
    UntrappedGuard m_guard;
    WebEngine &m_engine;
    TextPane &m_textPane;
    InetTransfer &m_inet;
    WebToolbar m_toolbar {this, commandTable()};
    BrowserMenus m_menus {this, menuTable(), commandTable()};
    LinkPanel m_links {this};
    ViewModes m_viewModes;
    RecentUrlMenu m_history;
    AddressBar m_addressBar;
    FavoritesRow m_favorites;
    FindBar m_find;
    WindowLayout m_layout;
    BrowserToolWindow m_toolWindow;
    DocumentTools m_documentTools;
    DesktopTools m_desktopTools;
    MailFolders m_mailFolders;
    CommandTargets m_commandTargets;
    CommandDispatcher m_dispatcher;
    PageFullScreen m_fullScreen;
    PagePrint m_pagePrint;
    BrowserShortcuts m_shortcuts;
    bool m_closed = false;
    bool m_askingToClose = false; // the downloads question or the page's own is open
};
