#include "shell/framewindow.h"

#include "browser/browserwindow.h"
#include "browser/icons.h"
#include "components/app/commondialog.h"
#include "components/componentfactory.h"
#include "components/desktop/windowmanager.h"
#include "core/appinfo.h"
#include "core/layoutrules.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

FrameWindow::FrameWindow(ComponentFactory &components, ProgramEnd endProgram)
    : m_components(components),
      m_endProgram(endProgram ? std::move(endProgram) : [] { QCoreApplication::exit(0); }),
      m_guard(components.messages(), components.mousePointer())
{
    setObjectName(QStringLiteral("frmFrame"));
    setWindowTitle(AppInfo::title());
    setWindowIcon(Icons::application());

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().color(QPalette::Dark));
    setCentralWidget(m_mdiArea);

    m_commonDialog = components.createCommonDialog(this);
    m_commonDialog->setObjectName(QStringLiteral("CommonDialog1"));

    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("FrameToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setFixedHeight(LayoutRules::twipsToPixels(420, logicalDpiY()));
    QAction *open = m_toolBar->addAction(
        Icons::forKey(QStringLiteral("tbrOpen"), QStringLiteral("window-new")), QString());
    open->setObjectName(QStringLiteral("tbrOpen"));
    open->setProperty("Key", QStringLiteral("tbrOpen"));
    // No caption and no tool tip; assistive technology still gets a name.
    m_toolBar->widgetForAction(open)->setAccessibleName(QStringLiteral("Web browser"));
    // Every button of this toolbar opens the browser window.
    connect(m_toolBar, &QToolBar::actionTriggered, this,
        [this] { m_guard.run([this] { showBrowserWindow(); }); });

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFixedHeight(LayoutRules::twipsToPixels(255, logicalDpiY()));
    setStatusBar(m_statusBar);

    m_fileMenu = new QMenu(QStringLiteral("&File"), this);
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    QAction *webBrowser = m_fileMenu->addAction(QStringLiteral("&Web browser"));
    webBrowser->setObjectName(QStringLiteral("mnuFileWebBrowser"));
    connect(webBrowser, &QAction::triggered, this, [this] { m_guard.run([this] { showBrowserWindow(); }); });
    QAction *exit = m_fileMenu->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, [this] { exitProgram(); });
    showFrameMenus();
    // Ctrl+Q ends the program as closing the frame does, with the browser window's close steps; it works from
    // every window of the program (the Downloads window too), unless a dialog waits for an answer.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *subWindow) {
        if (subWindow && subWindow == m_browserSubWindow && !m_ending)
            browserWindow()->activate();
    });
}

FrameWindow::~FrameWindow()
{
    // The browser window goes first, while the state and the frame parts it was given are whole; left to the
    // base class, its end would reach back into a frame that is already taken apart.
    m_ending = true;
    delete m_browserSubWindow;
}

void FrameWindow::load(const QString &startAddress)
{
    m_guard.run([this, &startAddress] {
        // Without a window manager nobody acts on the maximised state, so the window takes the screen itself.
        // Under one, that would put the window's own top at the screen's and its title bar above the screen,
        // where it stays when the window is restored: the window manager places it.
        if (const QScreen *screen = this->screen(); screen && !WindowManager::isRunning())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        showBrowserWindow(startAddress);
        // Taking in the engine's view makes Qt create the frame's native window anew, to draw it through the
        // GPU, and the new one has forgotten that it is to open maximised.
        if (QWindow *window = windowHandle())
            window->setWindowStates(windowState() & ~Qt::WindowActive);
    });
}

BrowserWindow *FrameWindow::browserWindow() const
{
    return m_browserSubWindow ? qobject_cast<BrowserWindow *>(m_browserSubWindow->widget()) : nullptr;
}

void FrameWindow::showBrowserWindow(const QString &startAddress)
{
    if (m_browserSubWindow) {
        m_mdiArea->setActiveSubWindow(m_browserSubWindow);
        return;
    }
    auto *browser = new BrowserWindow(m_components, m_browserState, {m_toolBar, m_statusBar, m_commonDialog});
    QMdiSubWindow *subWindow = m_mdiArea->addSubWindow(browser);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    subWindow->setWindowIcon(Icons::application());
    m_browserSubWindow = subWindow;
    connect(subWindow, &QObject::destroyed, this, [this] {
        m_fullScreen.leaveWithoutBrowserWindow();
        if (!m_ending)
            showFrameMenus();
    });
    connect(browser, &BrowserWindow::fullScreenChanged, this,
        [this, subWindow](bool on) { on ? m_fullScreen.enter(subWindow) : m_fullScreen.leave(); });
    showBrowserMenus();
    browser->load([subWindow] { subWindow->showMaximized(); }, startAddress);
}

void FrameWindow::openAddress(const QString &address)
{
    if (m_ending)
        return;
    m_guard.run([this, &address] {
        if (!m_browserSubWindow) {
            showBrowserWindow(address);
            return;
        }
        showBrowserWindow();
        if (!address.isEmpty())
            browserWindow()->openAddress(address);
    });
    // Brought to the front once the page is on its way: the engine starts loading while the window repaints.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void FrameWindow::exitProgram()
{
    m_ending = true;
    m_endProgram();
}

void FrameWindow::closeEvent(QCloseEvent *event)
{
    // The browser window closes first and runs its close steps; the frame stays when the user keeps it open.
    m_mdiArea->closeAllSubWindows();
    if (m_browserSubWindow && !m_browserSubWindow->isHidden()) {
        event->ignore();
        return;
    }
    m_ending = true;
    event->accept();
}

void FrameWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Coming back from another program activates the browser window again; the MDI area only reports switches
    // between its own windows.
    if (!isActiveWindow()) {
        m_leftForAnotherProgram = true;
    } else if (m_leftForAnotherProgram) {
        m_leftForAnotherProgram = false;
        if (m_browserSubWindow && m_mdiArea->activeSubWindow() == m_browserSubWindow && !m_ending)
            browserWindow()->activate();
    }
}

void FrameWindow::showFrameMenus()
{
    menuBar()->clear();
    menuBar()->addMenu(m_fileMenu);
}

void FrameWindow::showBrowserMenus()
{
    menuBar()->clear();
    for (QMenu *menu : browserWindow()->menus())
        menuBar()->addMenu(menu);
}
