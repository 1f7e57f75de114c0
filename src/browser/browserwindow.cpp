#include "browser/browserwindow.h"

#include "browser/browserstate.h"
#include "components/componentfactory.h"
#include "components/inettransfer.h"
#include "components/screenpointer.h"
#include "components/textpane.h"
#include "components/usermessages.h"
#include "components/webengine.h"
#include "shell/appinfo.h"
#include "shell/icons.h"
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
      m_guard(components.messages()), m_history(c, components.settingsStore()),
      m_addressBar(c, state, m_viewModes, m_history), m_favorites(c, state, components.messages()),
      m_layout(c, frame.statusBar)
{
    setObjectName(QStringLiteral("frmWebBrowser"));
    setWindowTitle(AppInfo::title());
    setWindowIcon(Icons::application());
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Midlight));
    setPalette(background);
    setAutoFillBackground(true);

    buildControls(c, this, components.createWebEngine(this), components.createTextPane(this),
        components.createInetTransfer(this));
    buildMenus(c, this);
    addDispatchActions();
    connectHandlers();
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

    const auto routeTo = [this](QAction *item, const char *key) {
        onClick(item, [this, key] { m_dispatcher.route(QLatin1String(key)); });
    };
    routeTo(c.mnuGoBack, "tbrBack");
    routeTo(c.mnuGoForward, "tbrForward");
    routeTo(c.mnuGoStop, "tbrStop");
    routeTo(c.mnuFileSearch, "tbrSearch");
    routeTo(c.mnuMailInbox, "tbrInbox");
    routeTo(c.mnuMailOutbox, "tbrOutbox");
    routeTo(c.mnuMailContacts, "tbrContacts");
    onClick(c.mnuGoHome, [this] { goHome(); });
    onClick(c.mnuGoRefresh, [this] { goRefresh(); });
    onClick(c.mnuGoExit, [this] { exitWindow(); });

    onClick(c.mnuFileFavoritesList, [this] { m_favorites.showRow(); });
    for (QAction *item : c.mnuURLHistory) {
        const int index = item->property("Index").toInt();
        onClick(item, [this, index] { m_history.itemClicked(index); });
    }
    onClick(c.cmdSelectFavorite, [this] { m_favorites.selectClicked(); });
    onClick(c.cmdAddFavorite, [this] { m_favorites.addClicked(); });
    onClick(c.cmdDeleteFavorite, [this] { m_favorites.deleteClicked(); });
    onClick(c.cmdExitFavoritesList, [this] { m_favorites.exitClicked(); });

    connect(c.mnuOptions, &QMenu::aboutToShow, this, guarded([this] { m_layout.optionsMenuOpened(); }));
    onClick(c.mnuOptionsToolbar, [this] {
        // The click toggles the mark itself; undo Qt's own toggle first.
        c.mnuOptionsToolbar->setChecked(!c.mnuOptionsToolbar->isChecked());
        m_layout.toggleToolbar();
    });
    onClick(c.mnuOptionsStatusbar, [this] {
        c.mnuOptionsStatusbar->setChecked(!c.mnuOptionsStatusbar->isChecked());
        OptionsStatusbarProc(this);
    });

    onClick(c.mnuLinksRestoreWebBrowser, [this] { m_viewModes.restoreWebBrowser(); });

    onClick(c.mnuCopyPrintDesktop, [this] { printDesktop(); });
    onClick(c.mnuCopyCapDeskTop, [this] { captureDesktop(); });
    onClick(c.mnuLinksDisplayCurrHTMLDoc, [this] { displayCurrentHtmlDoc(); });
    onClick(c.mnuLinksListLinks, [this] { listLinks(); });
    onClick(c.mnuLinksDisplayLinkHTMLDoc, [this] { displayLinkHtmlDoc(); });
    onClick(c.mnuLinksPrintHTMLdoc, [this] { printHtmlDoc(); });
    onClick(c.mnuLinksSaveHTMLdoc, [this] { saveHtmlDoc(); });
}

// The document, screen and mail tools are not built yet: their commands exist and do nothing.
void BrowserWindow::printDesktop() { }
void BrowserWindow::captureDesktop() { }
void BrowserWindow::displayCurrentHtmlDoc() { }
void BrowserWindow::listLinks() { }
void BrowserWindow::displayLinkHtmlDoc() { }
void BrowserWindow::printHtmlDoc() { }
void BrowserWindow::saveHtmlDoc() { }
void BrowserWindow::OutlookLogon(const QString &) { }

void BrowserWindow::addDispatchActions()
{
    const auto engine = [this] { return c.ctlWebBrowser; };
    m_dispatcher.addAction(QStringLiteral("TBRBACK"), [engine] { engine()->goBack(); });
    m_dispatcher.addAction(QStringLiteral("TBRFORWARD"), [engine] { engine()->goForward(); });
    m_dispatcher.addAction(QStringLiteral("TBRSTOP"), [this] {
        resumeNext([this] { c.tbrProgress->setValue(0); });
        resumeNext([this] { c.timer1->stop(); });
        resumeNext([this] { c.ctlWebBrowser->stop(); });
        resumeNext([this] { setWindowTitle(c.ctlWebBrowser->locationName()); });
    });
    m_dispatcher.addAction(QStringLiteral("TBRREFRESH"), [engine] { engine()->refresh(); });
    m_dispatcher.addAction(QStringLiteral("TBRHOME"), [engine] { engine()->goHome(); });
    m_dispatcher.addAction(QStringLiteral("TBRSEARCH"), [engine] { engine()->goSearch(); });
    m_dispatcher.addAction(QStringLiteral("TBRFAVORITESLIST"), [this] { m_favorites.showRow(); });
    m_dispatcher.addAction(QStringLiteral("TBRPRINTDESKTOP"), [this] { printDesktop(); });
    m_dispatcher.addAction(QStringLiteral("TBRCAPDESKTOP"), [this] { captureDesktop(); });
    m_dispatcher.addAction(QStringLiteral("TBRINBOX"), [this] { OutlookLogon(QStringLiteral("Inbox")); });
    m_dispatcher.addAction(QStringLiteral("TBROUTBOX"), [this] { OutlookLogon(QStringLiteral("Outbox")); });
    m_dispatcher.addAction(
        QStringLiteral("TBRCONTACTS"), [this] { OutlookLogon(QStringLiteral("Contacts")); });
    m_dispatcher.addAction(QStringLiteral("TBRDISPLAYCURRHTMLDOC"), [this] { displayCurrentHtmlDoc(); });
    m_dispatcher.addAction(QStringLiteral("TBRLISTLINKS"), [this] { listLinks(); });
    m_dispatcher.addAction(QStringLiteral("TBRDISPLAYLINKHTMLDOC"), [this] { displayLinkHtmlDoc(); });
    m_dispatcher.addAction(QStringLiteral("TBRPRINTHTMLDOC"), [this] { printHtmlDoc(); });
    m_dispatcher.addAction(QStringLiteral("TBRSAVEHTMLDOC"), [this] { saveHtmlDoc(); });
    m_dispatcher.addAction(
        QStringLiteral("TBRRESTOREWEBBROWSER"), [this] { m_viewModes.restoreWebBrowser(); });
}

void BrowserWindow::goHome()
{
    m_viewModes.restoreWebBrowser();
    m_dispatcher.route(QStringLiteral("tbrHome"));
}

void BrowserWindow::goRefresh()
{
    m_viewModes.restoreWebBrowser();
    m_dispatcher.route(QStringLiteral("tbrRefresh"));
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
    resumeNext([this] { goHome(); });
}

void BrowserWindow::activate()
{
    m_guard.run([this] { m_favorites.loadFavorites(); });
}

void BrowserWindow::closeSequence()
{
    resumeNext([] { ScreenPointer::set(ScreenPointer::Default); });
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
