/*
 * Implements WebEngine on a QWebEngineView: the constructor builds the page and its helpers and
 * wires their signals to WebEngine's. Each navigation method goes through leavePage, which tells
 * PageDialogs and PageLoadState, then starts the load and hands the runaway guard a function that
 * repeats the same step. The page's load signals go through PageLoadState, and act turns its
 * reports into events, some queued so that an end never overtakes an address announced before it.
 * m_rendererGone is set when the renderer ends and cleared on the next load start; it gates the
 * page queries and the close question.
 */
#include "components/engine/qtwebengine.h"

#include "components/downloads/pagedownloads.h"
#include "components/engine/browserpage.h"
#include "components/engine/browserprofile.h"
#include "components/engine/hoveredlinklabel.h"
#include "components/engine/pagecloserequest.h"
#include "components/engine/pageprinter.h"
#include "components/engine/pagescripts.h"
#include "components/engine/runawaypageguard.h"
#include "components/engine/startpagescript.h"
#include "components/engine/stoppedpagebar.h"
#include "components/pages/certificatequestions.h"
#include "components/pages/loginprompts.h"
#include "components/pages/pagedialogs.h"
#include "components/pages/pagepermissions.h"
#include "core/apperror.h"
#include "core/webaddress.h"

#include <QUrl>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

// LoadFailedStatus, and any value the switch does not match, becomes Failed.
PageLoadState::Status loadStatus(QWebEngineLoadingInfo::LoadStatus status)
{
    switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return PageLoadState::Status::Started;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return PageLoadState::Status::Stopped;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return PageLoadState::Status::Succeeded;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    return PageLoadState::Status::Failed;
}

} // namespace

EngineAge QtWebEngine::engineAge()
{
    return EngineAge::of(QString::fromLatin1(qWebEngineChromiumVersion()),
        QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()), EngineAge::buildDate());
}

QtWebEngine::QtWebEngine(QWebEngineProfile *profile, EngineSettings settings, QWidget *parent)
    : WebEngine(parent), m_view(new QWebEngineView(parent)), m_dialogs(new PageDialogs(parent)),
      m_settings(std::move(settings))
{
    // The page's new-window requests come back here as a load in this engine. The guard drops them
    // once this object is gone, and an address that load rejects leaves the current page as it is.
    const auto openInBrowser = [self = QPointer<QtWebEngine>(this)](const QUrl &url) {
        if (!self)
            return;
        try {
            self->load(url.toString());
        } catch (const AppError &) {
            // An address the engine offered that is no address to go to: the page stays.
        }
    };
    // Pop-ups of this page become windows of parent; the view is the page's parent until the
    // destructor hands the page to BrowserProfile::endPage.
    m_view->setPage(new BrowserPage(profile, m_dialogs, parent, openInBrowser, m_view));
    QWebEnginePage *page = m_view->page();
    // The start-page script is given the engine's age, worked out from the Chromium version, its
    // security patch and the build date.
    page->scripts().insert(startPageScript(engineAge()));
    new LoginPrompts(page, m_dialogs, parent);
    new CertificateQuestions(page, m_dialogs, parent);
    new PagePermissions(page, m_dialogs, parent);

    // The guard can ask whether a page dialog is open; the QPointer makes the answer false once
    // the dialogs are gone.
    m_runaway = new RunawayPageGuard(
        page, [dialogs = QPointer<PageDialogs>(m_dialogs)] { return dialogs && dialogs->isOpen(); });
    new HoveredLinkLabel(page, m_view);
    m_stoppedBar = new StoppedPageBar(m_view);
    connect(m_stoppedBar, &StoppedPageBar::refreshClicked, this, &QtWebEngine::refresh);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            rendererEnded(status, exitCode);
        });

    // A new load brings a renderer again, so the stopped-page bar goes and the page queries work
    // again.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_rendererGone = false;
        m_stoppedBar->hide();
        act(m_load.loadStarted());
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &) { act(m_load.urlChanged()); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this, page](const QWebEngineLoadingInfo &info) {
        // The page's current address goes along, so that PageLoadState can tell a failure shown
        // under the failed address from one shown under the page left.
        act(m_load.loadingChanged(loadStatus(info.status()), info.url(), page->url()));
    });
    connect(page, &QWebEnginePage::loadFinished, this,
        [this, page](bool ok) { act(m_load.loadFinished(ok, page->url())); });
    m_downloads = new PageDownloads(page, m_settings.downloadDirectory, parent);
    connect(m_downloads, &PageDownloads::progress, this, &WebEngine::downloadProgress);
    connect(m_downloads, &PageDownloads::failed, this, &WebEngine::downloadFailed);
    connect(m_downloads, &PageDownloads::ended, this, &WebEngine::downloadComplete);
    // PDF documents show in the engine's viewer instead of being saved. The context menu offers no Save page.
    page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    page->action(QWebEnginePage::SavePage)->setVisible(false);

    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(page, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        // Accepting lets the page go full screen; the window is told through fullScreenChanged,
        // and toggleOn says whether the page enters or leaves.
        request.accept();
        setFullScreen(request.toggleOn());
    });
    m_printer = new PagePrinter(m_view, this);
    connect(m_printer, &PagePrinter::requested, this, &WebEngine::printRequested);
    connect(m_printer, &PagePrinter::finished, this, &WebEngine::printFinished);
    // The scripts read m_rendererGone at each call, so a page whose renderer ended fails at once.
    m_scripts = new PageScripts(
        m_view, [this] { return m_rendererGone; }, this);
}

QtWebEngine::~QtWebEngine()
{
    // The view belongs to the parent widget rather than to this object, so it is checked before
    // the page is handed to the profile.
    if (m_view)
        BrowserProfile::endPage(m_view->page());
}

void QtWebEngine::setFullScreen(bool on)
{
    if (m_fullScreen == on)
        return;
    m_fullScreen = on;
    emit fullScreenChanged(on);
}

void QtWebEngine::exitFullScreen()
{
    if (!m_fullScreen)
        return;
    m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
    // The page's own answer may never come (its renderer has ended): the window leaves full screen anyway.
    setFullScreen(false);
}

void QtWebEngine::print(QPrinter *printer)
{
    m_printer->print(printer);
}

void QtWebEngine::act(const PageLoadState::Reports &reports)
{
    for (const PageLoadState::Report report : reports) {
        switch (report) {
        case PageLoadState::Report::NavigationStarted:
            emit navigationStarted();
            break;
        case PageLoadState::Report::NavigateCompleteLater:
            reportLater(&WebEngine::navigateComplete2);
            break;
        case PageLoadState::Report::NavigateComplete:
            this->report(&WebEngine::navigateComplete2);
            break;
        case PageLoadState::Report::DownloadComplete:
            this->report(&WebEngine::downloadComplete);
            break;
        case PageLoadState::Report::DialogsLoadEnded:
            m_dialogs->loadEnded(false);
            break;
        case PageLoadState::Report::DialogsLoadStopped:
            m_dialogs->loadEnded(true);
            break;
        }
    }
}

// Queues the event behind the current call and counts it, so that report can tell an earlier
// queued event has not been emitted yet.
void QtWebEngine::reportLater(void (WebEngine::*event)())
{
    ++m_reportsWaiting;
    QMetaObject::invokeMethod(
        this,
        [this, event] {
            --m_reportsWaiting;
            emit(this->*event)();
        },
        Qt::QueuedConnection);
}

// For example, urlChanged queues navigateComplete2 and the count becomes 1; a loadFinished in the
// same call then queues downloadComplete behind it instead of emitting it first, and once both
// have run the count is back to 0.
void QtWebEngine::report(void (WebEngine::*event)())
{
    // Qt 6.8's engine may announce an address and end its load in one go: the end waits behind the address.
    if (m_reportsWaiting > 0)
        reportLater(event);
    else
        emit(this->*event)();
}

void QtWebEngine::setRunawayTimeLimit(int milliseconds)
{
    m_runaway->setTimeLimit(milliseconds);
}

void QtWebEngine::rendererEnded(int status, int exitCode)
{
    m_rendererGone = true;
    exitFullScreen();
    QString how;
    // The guard says whether it ended the renderer itself: MadeAgain returns with nothing shown,
    // Stopped shows its own message, and only an end from Elsewhere is described by its
    // termination status.
    switch (m_runaway->rendererEnded()) {
    case RunawayPageGuard::End::MadeAgain:
        return;
    case RunawayPageGuard::End::Stopped:
        m_stoppedBar->showMessage(
            QStringLiteral("The page was stopped: its script kept it busy and it did not "
                           "answer. Refresh loads it again."));
        return;
    case RunawayPageGuard::End::Elsewhere:
        break;
    }
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        how = QStringLiteral("ended");
        break;
    case QWebEnginePage::KilledTerminationStatus:
        how = QStringLiteral("was killed");
        break;
    default:
        // Any other status, an abnormal one included, is described as a crash and given the exit
        // code.
        how = QStringLiteral("crashed (exit code %1), perhaps out of memory").arg(exitCode);
        break;
    }
    m_stoppedBar->showMessage(
        QStringLiteral("The page has stopped working: its renderer process %1. Refresh loads it again.")
            .arg(how));
}

QWidget *QtWebEngine::widget()
{
    return m_view;
}

// PageDialogs is told the page is going before PageLoadState records the destination, and both are
// told before the engine is asked to navigate, since the engine may report the new address inside
// that call.
void QtWebEngine::leavePage(const QUrl &destination, PageLoadState::Asked asked)
{
    m_dialogs->leavingPage();
    m_load.navigating(destination, asked);
}

void QtWebEngine::load(const QString &address)
{
    // Typed text is turned into a URL with the settings' search query before anything is told of
    // the navigation.
    const QUrl url = urlFromTypedText(address, m_settings.searchQueryOrDefault());
    leavePage(url);
    m_view->load(url);
    // The guard gets a way to repeat this same load, which checks the view first.
    m_runaway->check([view = m_view, url] {
        if (view)
            view->load(url);
    });
}

void QtWebEngine::navigate(const QString &address)
{
    load(address);
}

void QtWebEngine::goBack()
{
    // Throws before anything is told of a navigation, so a missing history step changes no state.
    if (!m_view->history()->canGoBack())
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("There is no previous page."));
    goToHistoryItem(m_view->history()->backItem(), &QWebEngineView::back);
}

void QtWebEngine::goForward()
{
    if (!m_view->history()->canGoForward())
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("There is no next page."));
    goToHistoryItem(m_view->history()->forwardItem(), &QWebEngineView::forward);
}

void QtWebEngine::goToHistoryItem(const QWebEngineHistoryItem &item, void (QWebEngineView::*step)())
{
    // History steps count as HistoryOrReload, so they do not replace the address last asked for.
    leavePage(item.url(), PageLoadState::Asked::HistoryOrReload);
    (m_view->*step)();
    // Going to the item, not one step more, in case the first step went through after all.
    m_runaway->check([view = m_view, item] {
        if (view)
            view->history()->goToItem(item);
    });
}

void QtWebEngine::goHome()
{
    load(m_settings.homePage);
}

void QtWebEngine::goSearch()
{
    load(m_settings.searchPage);
}

void QtWebEngine::refresh()
{
    // A reload goes to the current address and is marked HistoryOrReload, so the address last
    // asked for stays.
    leavePage(m_view->url(), PageLoadState::Asked::HistoryOrReload);
    m_view->reload();
    m_runaway->check([view = m_view] {
        if (view)
            view->reload();
    });
}

bool QtWebEngine::busy() const
{
    return m_load.busy() || m_downloads->running() > 0;
}

int QtWebEngine::runningDownloads() const
{
    return m_downloads->running();
}

void QtWebEngine::cancelDownloads()
{
    m_downloads->cancelAll();
}

bool QtWebEngine::pageAgreesToClose()
{
    // A page waiting in one of its dialogs, or without a renderer, has nothing left to ask.
    if (!m_view || m_rendererGone || m_runaway->isEnding() || m_dialogs->isOpen())
        return true;
    return PageCloseRequest::agreed(m_view->page(), m_dialogs, m_runaway->timeLimit());
}

void QtWebEngine::stop()
{
    m_view->stop();
    m_downloads->cancelAll();
    // Stop ends loading, not a script: a page that a script holds is ended.
    m_runaway->check({});
}

QString QtWebEngine::locationName() const
{
    // While a failed address is shown, the page's title belongs to the error page, so the address
    // is used as the name instead.
    const QString title = m_load.failedAddress().isEmpty() ? m_view->page()->title() : QString();
    return title.isEmpty() ? locationURL() : title;
}

QString QtWebEngine::locationURL() const
{
    const QUrl failed = m_load.failedAddress();
    // The failed address wins over the page's own, which may be the error page's address or that
    // of the page left.
    return (failed.isEmpty() ? m_view->page()->url() : failed).toString();
}

WebEngine::ConnectionSecurity QtWebEngine::connectionSecurity() const
{
    if (m_load.showsErrorPage())
        return ConnectionSecurity::None;
    const QUrl url = m_view->page()->url();
    if (url.scheme() == QLatin1String("http"))
        return ConnectionSecurity::Plain;
    if (url.scheme() == QLatin1String("https")) {
        // The engine shows an https page only over a verified connection or one the user let past.
        return CertificateQuestions::isLetPast(url.host()) ? ConnectionSecurity::UserAccepted
                                                           : ConnectionSecurity::Verified;
    }
    // Any scheme other than http and https counts as None.
    return ConnectionSecurity::None;
}

QString QtWebEngine::bodyInnerHtml()
{
    return m_scripts->bodyInnerHtml();
}

QStringList QtWebEngine::linkHrefs(qsizetype count)
{
    return m_scripts->linkHrefs(count);
}

QString QtWebEngine::pageText()
{
    return m_scripts->pageText();
}

void QtWebEngine::setFocus()
{
    m_view->setFocus();
}

void QtWebEngine::findText(const QString &text, bool backward)
{
    const QPointer<QtWebEngine> self(this);
    // Searches backward or with no flags; the result arrives later and is dropped if this object
    // is gone by then.
    m_view->page()->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
        [self](const QWebEngineFindTextResult &result) {
            if (self)
                emit self->findFinished(result.activeMatch(), result.numberOfMatches());
        });
}

void QtWebEngine::setZoomFactor(qreal factor)
{
    m_view->setZoomFactor(factor);
}

qreal QtWebEngine::zoomFactor() const
{
    return m_view->zoomFactor();
}
