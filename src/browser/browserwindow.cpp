#include "browser/browserwindow.h"

#include "browser/browserstate.h"
#include "browser/commands.h"
#include "browser/icons.h"
#include "components/componentfactory.h"
#include "components/inettransfer.h"
#include "components/mousepointer.h"
#include "components/textpane.h"
#include "components/usermessages.h"
#include "components/webengine.h"
#include "core/appinfo.h"
#include "store/favoritesfile.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

BrowserWindow::BrowserWindow(
    ComponentFactory &components, BrowserState &state, FrameParts frame, QWidget *parent)
    : QWidget(parent), m_components(components), m_state(state), m_frame(frame),
      m_guard(components.messages(), components.mousePointer()), m_engine(*components.createWebEngine(this)),
      m_textPane(*components.createTextPane(this)), m_inet(*components.createInetTransfer(this)),
      m_viewModes(c, components.mousePointer()), m_history(c, components.settingsStore()),
      m_addressBar(c, state, m_viewModes, m_history, components.mousePointer()),
      m_favorites(c, state, components.messages(), components.mousePointer()), m_layout(c, frame.statusBar),
      m_documentTools({*this, state, m_engine, m_textPane, m_inet, *frame.commonDialog,
          components.mousePointer(), components.messages()}),
      m_desktopTools(
          {*this, state, m_engine, *frame.commonDialog, components.clipboard(), components.keyboardEvents(),
              components.windowCapture(), components.messages(), components.downloadDirectory()}),
      m_mailFolders({*this, state, components.mailAutomation(), components.mousePointer()}),
      m_commands({m_engine, m_addressBar, m_viewModes, m_favorites, m_layout, m_documentTools, m_desktopTools,
          m_mailFolders, this, [this] { exitWindow(); }})
{
    setObjectName(QStringLiteral("frmWebBrowser"));
    setWindowTitle(AppInfo::title());
    setWindowIcon(Icons::application());
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Midlight));
    setPalette(background);
    setAutoFillBackground(true);

    buildControls(c, this, &m_engine, &m_textPane, &m_inet);
    buildMenus(c, this);
    for (const Command &command : commandTable()) {
        if (*command.key)
            m_dispatcher.addAction(
                QLatin1String(command.key), [this, &command] { (m_commands.*command.handler)(); });
    }
    connectHandlers();
    connectMenuItems();
}

BrowserWindow::~BrowserWindow() = default;

void BrowserWindow::connectHandlers()
{
    connect(c.WebToolbar, &QToolBar::actionTriggered, this,
        [this](QAction *button) { m_dispatcher.buttonClick(button); });
    onClick(c.picAnimation, [this] { m_viewModes.restoreWebBrowser(); });

    connect(c.cboAddress, &QComboBox::activated, this, guarded([this] { m_addressBar.click(); }));
    // Typed keys arrive at the combo box, which hands them to its line edit directly, past the line edit's
    // filters; keys sent to the line edit itself do pass them.
    c.cboAddress->installEventFilter(this);
    c.cboAddress->lineEdit()->installEventFilter(this);
    connect(c.ctlWebBrowser, &WebEngine::downloadComplete, this, [this] { m_addressBar.downloadComplete(); });
    connect(
        c.ctlWebBrowser, &WebEngine::navigateComplete2, this, [this] { m_addressBar.navigateComplete2(); });
    connect(c.ctlWebBrowser, &WebEngine::downloadProgress, c.tbrProgress, &QProgressBar::setValue);
    connect(c.timer1, &QTimer::timeout, this, guarded([this] { m_addressBar.timerTick(); }));

    for (QAction *item : c.mnuURLHistory) {
        const int index = item->property("Index").toInt();
        onClick(item, [this, index] { m_history.itemClicked(index); });
    }
    onClick(c.cmdSelectFavorite, [this] { m_favorites.selectClicked(); });
    onClick(c.cmdAddFavorite, [this] { m_favorites.addClicked(); });
    onClick(c.cmdDeleteFavorite, [this] { m_favorites.deleteClicked(); });
    onClick(c.cmdExitFavoritesList, [this] { m_favorites.exitClicked(); });
    connect(c.mnuOptions, &QMenu::aboutToShow, this, guarded([this] { m_layout.optionsMenuOpened(); }));
}

void BrowserWindow::connectMenuItems()
{
    for (const Command &command : commandTable()) {
        QAction *item = c.menuItems.value(QLatin1String(command.menuItem));
        const QString key = QLatin1String(command.key);
        onClick(item, [this, &command, item, key] {
            // A check mark is the handler's to toggle; undo Qt's own toggle first.
            if (command.checkable)
                item->setChecked(!item->isChecked());
            switch (command.route) {
            case MenuRoute::RunHandler:
                return (m_commands.*command.handler)();
            case MenuRoute::BackToBrowserThroughToolbar:
                m_viewModes.restoreWebBrowser();
                [[fallthrough]];
            case MenuRoute::ThroughToolbar:
                return m_dispatcher.route(key);
            }
        });
    }
}

void BrowserWindow::exitWindow()
{
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget()))
        subWindow->close();
    else
        close();
}

void BrowserWindow::load(const std::function<void()> &showInFrame)
{
    resumeNext([this] { m_state.mbFrameToolbarWasVisible = !m_frame.frameToolBar->isHidden(); });
    resumeNext([this] { m_frame.frameToolBar->hide(); });
    // Persistent drawing needs no step: Qt widgets always repaint what they show.
    resumeNext([this] {
        c.mnuOptionsToolbar->setChecked(true);
        c.WebToolbar->show();
    });
    resumeNext([this] {
        m_state.msFavoritesFile
            = QDir(m_components.programDirectory()).filePath(QStringLiteral("Favorites.txt"));
    });
    resumeNext([this] { FavoritesFile(m_state.msFavoritesFile).createIfMissing(); });
    resumeNext(showInFrame);
    resumeNext([this] { m_layout.resize(); });
    resumeNext([this] { c.timer1->setInterval(500); });
    resumeNext([this] { c.Text1->widget()->hide(); });
    resumeNext([this] { c.ctlWebBrowser->widget()->show(); });
    resumeNext([this] { c.picLinksListContainer->show(); });
    resumeNext([this] { m_viewModes.setBrowserMode(true); });
    resumeNext([this] { m_history.readRecentURLs(); });
    resumeNext([this] {
        m_viewModes.restoreWebBrowser();
        m_dispatcher.route(QStringLiteral("tbrHome"));
    });
}

void BrowserWindow::activate()
{
    m_guard.run([this] { m_favorites.loadFavorites(); });
}

void BrowserWindow::closeSequence()
{
    resumeNext([this] { m_components.mousePointer().set(MousePointer::Default); });
    resumeNext([this] { m_frame.frameToolBar->setVisible(m_state.mbFrameToolbarWasVisible); });
    resumeNext([this] { c.ctlInet->cancel(); });
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        closeSequence();
    }
    event->accept();
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layout.stackTopRows();
    m_layout.resize();
}

bool BrowserWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool addressBox = watched == c.cboAddress || watched == c.cboAddress->lineEdit();
    if (addressBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_guard.run([this] { m_addressBar.keyPress(13); });
            // The box's own Enter handling would pick a matching list entry a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    m_components.messages().show(procedureName + QStringLiteral("\r\n") + QString::number(error.number())
        + QStringLiteral("     ") + error.description());
}

QString BrowserWindow::addressText() const
{
    return c.cboAddress->currentText();
}

void BrowserWindow::showLinkPanel()
{
    c.picLinksListContainer->show();
}

void BrowserWindow::clearLinks()
{
    c.cboLinksList->clear();
}

void BrowserWindow::addLink(const QString &address)
{
    c.cboLinksList->addItem(address);
}

void BrowserWindow::chooseFirstLink()
{
    c.cboLinksList->setCurrentIndex(0);
}

QString BrowserWindow::linkText() const
{
    return c.cboLinksList->currentText();
}
