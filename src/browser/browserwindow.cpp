/*
 * Builds the browser window from its parts, wires toolbar, menu, engine, full-screen and history
 * signals into handlers that run inside the untrapped guard, and runs the window's load,
 * activation and close. The load and close sequences queue their steps one by one through
 * resumeNext. The first close the user agrees to runs closeSequence once and sets m_closed, so
 * later close events are accepted without asking again.
 */
#include "browser/browserwindow.h"

#include "browser/browserstate.h"
#include "browser/icons.h"
#include "browser/twips.h"
#include "components/app/mousepointer.h"
#include "components/app/usermessages.h"
#include "components/componentfactory.h"
#include "components/engine/webengine.h"
#include "components/network/inettransfer.h"
#include "components/text/textpane.h"
#include "core/appinfo.h"
#include "store/favoritesfile.h"

#include <QCloseEvent>
#include <QDir>
#include <QMdiSubWindow>

// Members are built in their declaration order, and many take references to members declared
// earlier. Reordering the declarations would hand a part an object that is not yet constructed.
BrowserWindow::BrowserWindow(
    ComponentFactory &components, BrowserState &state, FrameParts frame, QWidget *parent)
    : QWidget(parent), m_components(components), m_state(state), m_frame(frame),
      m_guard(components.messages(), components.mousePointer()), m_engine(*components.createWebEngine(this)),
      m_textPane(*components.createTextPane(this)), m_inet(*components.createInetTransfer(this)),
      m_viewModes({this, m_engine, m_textPane, m_links, m_toolbar, m_menus, components.mousePointer()}),
      m_history(m_menus.menu(QStringLiteral("mnuFile")), components.settingsStore(), m_guard),
      m_addressBar({this, state, m_engine, m_toolbar, m_links, m_viewModes, m_history,
          components.mousePointer(), m_guard}),
      m_favorites({this, state, m_addressBar, m_links, m_engine, m_textPane, components.messages(),
          components.mousePointer(), m_guard}),
      m_find({this, m_engine, m_textPane}), m_layout({this, frame.statusBar, m_toolbar, m_addressBar,
                                                m_favorites, m_find, m_links, m_engine, m_textPane, m_menus}),
      m_toolWindow({this, m_addressBar, m_links, m_viewModes, components.messages()}),
      m_documentTools({m_toolWindow, state, m_engine, m_textPane, m_inet, *frame.commonDialog,
          components.mousePointer(), components.messages()}),
      m_desktopTools({m_toolWindow, state, m_engine, *frame.commonDialog, components.clipboard(),
          components.keyboardEvents(), components.windowCapture(), components.messages(),
          components.downloadDirectory()}),
      m_mailFolders({m_toolWindow, state, components.mailAutomation(), components.mousePointer()}),
      m_commandTargets({m_engine, m_addressBar, m_viewModes, m_favorites, m_layout, m_documentTools,
          m_desktopTools, m_mailFolders, this, [this] { exitWindow(); }}),
      m_dispatcher(commandTable(), m_toolbar, m_commandTargets, [this] { m_addressBar.enableBusyTimer(); }),
      m_fullScreen(this, m_engine, m_layout),
      m_pagePrint({this, state, m_engine, *frame.commonDialog, components.mousePointer(), m_guard,
          [this](const QString &procedureName, const AppError &error) { ErrMsgProc(procedureName, error); }}),
      m_shortcuts({this, commandTable(), m_toolbar, m_dispatcher, m_addressBar, m_find, m_engine,
          m_fullScreen, m_guard})
{
    setObjectName(QStringLiteral("frmWebBrowser"));
    setWindowTitle(AppInfo::title());
    setWindowIcon(Icons::application());
    // The window's own colour is Midlight. Auto-fill is needed for a child widget to paint that
    // palette colour at all.
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Midlight));
    setPalette(background);
    setAutoFillBackground(true);
    m_guard.holdDeletionOf(this);
    placeHostedComponents();
    connectCommands();
}

BrowserWindow::~BrowserWindow() = default;

void BrowserWindow::placeHostedComponents()
{
    // A hosted component and the widget it shows carry one name: tests find the component, assistive
    // technology the widget.
    const auto name = [](QObject &component, QWidget *widget, const QString &objectName) {
        component.setObjectName(objectName);
        if (widget)
            widget->setObjectName(objectName);
    };
    name(m_inet, nullptr, QStringLiteral("ctlInet"));
    name(m_textPane, m_textPane.widget(), QStringLiteral("Text1"));
    m_textPane.widget()->setAccessibleName(QStringLiteral("Document text"));
    Twips::place(m_textPane.widget(), 30, 1350, 5385, 2985);
    // The text view is off at the start; switching views shows it.
    m_textPane.widget()->hide();
    name(m_engine, m_engine.widget(), QStringLiteral("ctlWebBrowser"));
    m_engine.widget()->setAccessibleName(QStringLiteral("Web page"));
    Twips::place(m_engine.widget(), 60, 1350, 5400, 3060);
}

void BrowserWindow::connectCommands()
{
    connect(&m_toolbar, &WebToolbar::buttonClick, this,
        [this](QAction *button) { m_guard.run([this, button] { m_dispatcher.buttonClick(button); }); });
    connect(&m_toolbar, &WebToolbar::restoreClicked, this, [this] {
        m_guard.run(
            [this] { chooseMenuItem(commandOfMenuItem(QStringLiteral("mnuLinksRestoreWebBrowser"))); });
    });
    connect(&m_engine, &WebEngine::downloadProgress, &m_toolbar, &WebToolbar::setProgress);
    // Reported once the engine's own handling of the failure has returned.
    connect(
        &m_engine, &WebEngine::downloadFailed, this,
        [this](int number, const QString &description) {
            m_guard.run([&] {
                ErrMsgProc(QStringLiteral("ctlWebBrowser_FileDownload"), AppError(number, description));
            });
        },
        Qt::QueuedConnection);
    connect(&m_menus, &BrowserMenus::itemChosen, this,
        [this](const Command &command) { m_guard.run([this, &command] { chooseMenuItem(command); }); });
    connect(&m_menus, &BrowserMenus::optionsOpened, this,
        [this] { m_guard.run([this] { m_layout.optionsMenuOpened(); }); });
    // While full screen is on, resizeEvent only calls fill(), so leaving full screen lays the rows
    // out again for the current size.
    connect(&m_fullScreen, &PageFullScreen::changed, this, [this](bool on) {
        emit fullScreenChanged(on);
        if (!on)
            m_guard.run([this] { layOut(); });
    });
    // A recent address is only placed in the address box and focused, not navigated to.
    connect(&m_history, &RecentUrlMenu::chosen, this, [this](const QString &address) {
        m_addressBar.setEditText(address);
        m_addressBar.setFocus();
    });
}

void BrowserWindow::chooseMenuItem(const Command &command)
{
    // BackToBrowserThroughToolbar first brings back the browser view, then falls through to route
    // its button key exactly as ThroughToolbar does.
    switch (command.route) {
    case MenuRoute::RunHandler:
        return m_dispatcher.run(command);
    case MenuRoute::BackToBrowserThroughToolbar:
        m_viewModes.restoreWebBrowser();
        [[fallthrough]];
    case MenuRoute::ThroughToolbar:
        return m_dispatcher.route(QLatin1String(command.buttonKey));
    }
}

void BrowserWindow::goHome()
{
    m_viewModes.restoreWebBrowser();
    m_dispatcher.route(QStringLiteral("tbrHome"));
}

void BrowserWindow::exitWindow()
{
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget()))
        subWindow->close();
    else
        close();
}

void BrowserWindow::load(const std::function<void()> &showInFrame, const QString &startAddress)
{
    // The frame toolbar's visibility is saved before it is hidden, so closeSequence can restore
    // it.
    resumeNext([this] { m_state.mbFrameToolbarWasVisible = !m_frame.frameToolBar->isHidden(); });
    resumeNext([this] { m_frame.frameToolBar->hide(); });
    // Persistent drawing needs no step: Qt widgets always repaint what they show.
    resumeNext([this] {
        m_menus.setChecked(QStringLiteral("mnuOptionsToolbar"), true);
        m_toolbar.setShown(true);
    });
    resumeNext([this] {
        // The path is set one step before createIfMissing uses it.
        m_state.msFavoritesFile
            = QDir(m_components.programDirectory()).filePath(QStringLiteral("Favorites.txt"));
    });
    resumeNext([this] { FavoritesFile(m_state.msFavoritesFile).createIfMissing(); });
    resumeNext(showInFrame);
    // The layout is sized only after showInFrame has shown the window in the frame.
    resumeNext([this] { m_layout.resize(); });
    resumeNext([this] { m_textPane.widget()->hide(); });
    resumeNext([this] { m_engine.widget()->show(); });
    resumeNext([this] { m_links.setVisible(true); });
    resumeNext([this] { m_viewModes.setBrowserMode(true); });
    resumeNext([this] { m_history.readRecentURLs(); });
    // Ready for typing as soon as the window appears: its keys act where the focus is inside it.
    resumeNext([this] { m_addressBar.setFocus(); });
    // With no start address, the window goes Home; otherwise the address is typed and entered as
    // if by the user.
    if (startAddress.isEmpty())
        resumeNext([this] { goHome(); });
    else
        m_guard.run([this, &startAddress] { openAddress(startAddress); });
}

void BrowserWindow::openAddress(const QString &address)
{
    m_addressBar.setEditText(address);
    m_addressBar.keyPress(13);
}

void BrowserWindow::activate()
{
    // Favourites are read again every time the window is activated.
    m_guard.run([this] { m_favorites.loadFavorites(); });
}

void BrowserWindow::closeSequence()
{
    resumeNext([this] { m_components.mousePointer().set(MousePointer::Default); });
    // This restores the visibility saved by load().
    resumeNext([this] { m_frame.frameToolBar->setVisible(m_state.mbFrameToolbarWasVisible); });
    resumeNext([this] { m_inet.cancel(); });
}

bool BrowserWindow::mayClose()
{
    // Downloads are cancelled only once the page, too, has let the window close.
    const int downloads = m_engine.runningDownloads();
    if (downloads > 0) {
        // For example, 3 downloads ask "3 downloads are in progress. Cancel them and close?".
        const QString question = downloads == 1
            ? QStringLiteral("A download is in progress. Cancel it and close?")
            : QStringLiteral("%1 downloads are in progress. Cancel them and close?").arg(downloads);
        if (!m_components.messages().confirm(question))
            return false;
    }
    // A no, either to the download question or from the page, keeps the window open with its
    // downloads still running.
    if (!m_engine.pageAgreesToClose())
        return false;
    if (downloads > 0)
        m_engine.cancelDownloads();
    return true;
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    // After one agreed close, later close events are accepted without asking and without running
    // closeSequence again.
    if (!m_closed) {
        // A close asked for while the first one still waits for the user's answers is that same close.
        bool agreed = false;
        // A close that arrives while the questions are open leaves agreed false and is ignored;
        // the outer close decides.
        if (!m_askingToClose) {
            m_askingToClose = true;
            m_guard.run([&] { agreed = mayClose(); });
            m_askingToClose = false;
        }
        if (!agreed) {
            event->ignore();
            return;
        }
        m_closed = true;
        closeSequence();
    }
    event->accept();
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In full screen, the page fills the whole window and the rows are not laid out.
    if (m_fullScreen.isOn())
        m_fullScreen.fill();
    else
        layOut();
}

void BrowserWindow::layOut()
{
    m_layout.stackTopRows();
    m_layout.resize();
    m_find.place();
}

void BrowserWindow::WriteRecentURLs(const QString &address)
{
    m_history.writeRecentURLs(address);
}

void BrowserWindow::OptionsStatusbarProc(QObject *form)
{
    m_layout.optionsStatusbarProc(form);
}

void BrowserWindow::ErrMsgProc(const QString &procedureName, const AppError &error)
{
    // Reports go through the tool window, so the window and its tools share one message format.
    m_toolWindow.ErrMsgProc(procedureName, error);
}
