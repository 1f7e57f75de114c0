#pragma once

#include "browser/addressbar.h"
#include "browser/browsercommands.h"
#include "browser/browsercontrols.h"
#include "browser/commanddispatcher.h"
#include "browser/favoritesrow.h"
#include "browser/recenturlmenu.h"
#include "browser/viewmodes.h"
#include "browser/windowlayout.h"
#include "components/untrappedguard.h"
#include "tools/desktoptools.h"
#include "tools/documenttools.h"
#include "tools/mailfolders.h"
#include "tools/toolwindow.h"

#include <QAction>
#include <QWidget>
#include <functional>

class CommonDialog;
class ComponentFactory;
class InetTransfer;
class TextPane;
class WebEngine;
struct BrowserState;

// The browser window: the engine with its toolbar, address, link and favourites rows, text pane and six
// menus. It composes the pieces that carry the behaviour; its own concern is the window's life: load,
// activation, close.
class BrowserWindow : public QWidget, public ToolWindow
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

    // The load sequence; `showInFrame` shows the window maximised in the frame.
    void load(const std::function<void()> &showInFrame);
    // Each time the window becomes the active window.
    void activate();

    void WriteRecentURLs(const QString &address);
    void OptionsStatusbarProc(QObject *form);
    // The error report box: the procedure's name, CR LF, the error number, five spaces, the description.
    void ErrMsgProc(const QString &procedureName, const AppError &error) override;

    // What the tools ask of the window.
    QWidget *widget() override { return this; }
    QString addressText() const override;
    void showLinkPanel() override;
    void clearLinks() override;
    void addLink(const QString &address) override;
    void chooseFirstLink() override;
    QString linkText() const override;
    void SetBrowserMode(bool browserView) override { m_viewModes.setBrowserMode(browserView); }

    std::array<QMenu *, 6> menus() const { return c.menus(); }
    const BrowserControls &controls() const { return c; }
    BrowserState &state() { return m_state; }
    CommandDispatcher &dispatcher() { return m_dispatcher; }
    AddressBar &addressBar() { return m_addressBar; }
    ViewModes &viewModes() { return m_viewModes; }
    FavoritesRow &favorites() { return m_favorites; }
    RecentUrlMenu &history() { return m_history; }
    WindowLayout &windowLayout() { return m_layout; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template<typename Handler> auto guarded(Handler handler)
    {
        return [this, handler] { m_guard.run(handler); };
    }
    // Connects a menu item's or a button's click to a handler, inside the guard.
    template<typename Sender, typename Handler> void onClick(Sender *sender, Handler handler)
    {
        if constexpr (std::is_base_of_v<QAction, Sender>)
            connect(sender, &QAction::triggered, this, guarded(handler));
        else
            connect(sender, &Sender::clicked, this, guarded(handler));
    }
    void connectHandlers();
    void connectMenuItems();
    void closeSequence();
    void exitWindow();

    ComponentFactory &m_components;
    BrowserState &m_state;
    FrameParts m_frame;
    UntrappedGuard m_guard;
    WebEngine &m_engine;
    TextPane &m_textPane;
    InetTransfer &m_inet;
    BrowserControls c;
    ViewModes m_viewModes;
    RecentUrlMenu m_history;
    AddressBar m_addressBar;
    FavoritesRow m_favorites;
    WindowLayout m_layout;
    DocumentTools m_documentTools;
    DesktopTools m_desktopTools;
    MailFolders m_mailFolders;
    BrowserCommands m_commands;
    CommandDispatcher m_dispatcher {c};
    bool m_closed = false;
};
