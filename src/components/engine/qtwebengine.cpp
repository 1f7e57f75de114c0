#include "components/engine/qtwebengine.h"

#include "components/downloads/pagedownloads.h"
#include "components/engine/browserpage.h"
#include "components/engine/browserprofile.h"
#include "components/engine/hoveredlinklabel.h"
#include "components/engine/pagecloserequest.h"
#include "components/engine/runawaypageguard.h"
#include "components/engine/stoppedpagebar.h"
#include "components/pages/certificatequestions.h"
#include "components/pages/loginprompts.h"
#include "components/pages/pagedialogs.h"
#include "components/pages/pagepermissions.h"
#include "core/apperror.h"
#include "core/webaddress.h"
#include "store/atomicfile.h"

#include <QAction>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <memory>

namespace {

// The built-in start page states the engine's versions, and warns when the engine is outdated.
QWebEngineScript startPageScript(const EngineAge &age)
{
    const QJsonObject values {
        {QStringLiteral("version"), age.versionText()}, {QStringLiteral("warning"), age.warning()}};
    QWebEngineScript script;
    script.setName(QStringLiteral("tarnwick-engine-age"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function (values) {"
                                        "  if (location.protocol !== 'qrc:') return;"
                                        "  var version = document.getElementById('engine-version');"
                                        "  if (version) version.textContent = values.version;"
                                        "  var warning = document.getElementById('engine-warning');"
                                        "  if (warning && values.warning) {"
                                        "    warning.textContent = values.warning; warning.hidden = false;"
                                        "  }"
                                        "})(%1);")
                             .arg(QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))));
    return script;
}

AppError pageStopped()
{
    return AppError(ErrorNumber::ObjectDisconnected,
        QStringLiteral("The page has stopped working and has no document to give. Refresh loads it again."));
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
    const auto openInBrowser = [self = QPointer<QtWebEngine>(this)](const QUrl &url) {
        if (!self)
            return;
        try {
            self->load(url.toString());
        } catch (const AppError &) {
            // An address the engine offered that is no address to go to: the page stays.
        }
    };
    m_view->setPage(new BrowserPage(profile, m_dialogs, parent, openInBrowser, m_view));
    QWebEnginePage *page = m_view->page();
    page->scripts().insert(startPageScript(engineAge()));
    new LoginPrompts(page, m_dialogs, parent);
    new CertificateQuestions(page, m_dialogs, parent);
    new PagePermissions(page, m_dialogs, parent);

    m_runaway = new RunawayPageGuard(
        page, [dialogs = QPointer<PageDialogs>(m_dialogs)] { return dialogs && dialogs->isOpen(); });
    new HoveredLinkLabel(page, m_view);
    m_stoppedBar = new StoppedPageBar(m_view);
    connect(m_stoppedBar, &StoppedPageBar::refreshClicked, this, &QtWebEngine::refresh);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            rendererEnded(status, exitCode);
        });

    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_busy = true;
        m_reportedSinceLoadStart = false;
        m_rendererGone = false;
        m_showsErrorPage = false;
        m_failedAddress.clear();
        m_stoppedBar->hide();
        emit navigationStarted();
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &) {
        m_reportedSinceLoadStart = true;
        m_failedAddress.clear();
        // The engine may announce the address inside the call that started the navigation; the window expects
        // the event after that call has returned.
        reportLater(&WebEngine::navigateComplete2);
    });
    connect(page, &QWebEnginePage::loadingChanged, this, [this, page](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            m_dialogs->loadEnded(info.status() == QWebEngineLoadingInfo::LoadStoppedStatus);
        // Qt 6.4's engine shows a failed load's error page under the failed address; Qt 6.8's keeps the
        // address of the page it left. The window is told the failed address on both.
        // Only the load last asked for: one that a later navigation ended is no failure to show.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
            && info.url().matches(m_requested, QUrl::StripTrailingSlash) && info.url() != page->url()) {
            m_failedAddress = info.url();
            m_reportedSinceLoadStart = true;
            reportLater(&WebEngine::navigateComplete2);
        }
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_busy = false;
        // Qt 6.4 shows its error page under the failed address, and says so only after this.
        m_showsErrorPage = !ok;
        // A reload or a repeated address keeps the address, so no change was announced for it.
        if (ok && !m_reportedSinceLoadStart)
            report(&WebEngine::navigateComplete2);
        m_reportedSinceLoadStart = true;
        report(&WebEngine::downloadComplete);
    });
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
        request.accept();
        setFullScreen(request.toggleOn());
    });
    // Qt 6.8 reports a frame's window.print() as printRequestedByFrame; the main frame's still comes here.
    connect(m_view, &QWebEngineView::printRequested, this, &WebEngine::printRequested);
    connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
        m_printing = false;
        emit printFinished(ok, ok ? 0 : ErrorNumber::DeviceIoError,
            ok ? QString() : QStringLiteral("The printer could not be opened, or it reported an error."));
    });
    offerPrintInContextMenu();
}

QtWebEngine::~QtWebEngine()
{
    if (m_view)
        BrowserProfile::endPage(m_view->page());
}

void QtWebEngine::offerPrintInContextMenu()
{
    auto *printPage = new QAction(QStringLiteral("&Print page..."), m_view);
    printPage->setObjectName(QStringLiteral("PrintPage"));
    connect(printPage, &QAction::triggered, this, &WebEngine::printRequested);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this, printPage](const QPoint &position) {
        QMenu *menu = m_view->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(printPage);
        menu->popup(m_view->mapToGlobal(position));
    });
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
    if (!printer)
        throw AppError::noPrinterChosen();
    if (m_printing)
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("The page is already being printed."));
    m_printing = true;
    // The engine's print draws each page as a picture; a PDF file gets the engine's own document instead,
    // whose text stays text.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        const QPointer<QtWebEngine> self(this);
        m_view->page()->printToPdf(
            [self, path = printer->outputFileName()](const QByteArray &pdf) {
                if (self)
                    self->pdfPrinted(path, pdf);
            },
            printer->pageLayout(), printer->pageRanges());
    } else {
        m_view->print(printer);
    }
}

void QtWebEngine::pdfPrinted(const QString &path, const QByteArray &pdf)
{
    m_printing = false;
    if (pdf.isEmpty()) {
        emit printFinished(false, ErrorNumber::DeviceIoError,
            QStringLiteral("The page could not be laid out for printing."));
        return;
    }
    try {
        writeFileAtomically(path, pdf);
    } catch (const AppError &error) {
        emit printFinished(false, error.number(), error.description());
        return;
    }
    emit printFinished(true, 0, QString());
}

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

void QtWebEngine::leavePage()
{
    m_dialogs->leavingPage();
    // A navigation that starts while the previous page still loads may share that load's start and end
    // (Qt 6.8 reports one pair for both), so the start that resets this may never come; the navigation resets
    // it.
    m_reportedSinceLoadStart = false;
}

void QtWebEngine::load(const QString &address)
{
    const QUrl url = urlFromTypedText(address, m_settings.searchQueryOrDefault());
    m_requested = url;
    leavePage();
    m_view->load(url);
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
    if (!m_view->history()->canGoBack())
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("There is no previous page."));
    leavePage();
    const QWebEngineHistoryItem previous = m_view->history()->backItem();
    m_view->back();
    // Going to the item, not back once more, in case the first step went through after all.
    m_runaway->check([view = m_view, previous] {
        if (view)
            view->history()->goToItem(previous);
    });
}

void QtWebEngine::goForward()
{
    if (!m_view->history()->canGoForward())
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("There is no next page."));
    leavePage();
    const QWebEngineHistoryItem next = m_view->history()->forwardItem();
    m_view->forward();
    m_runaway->check([view = m_view, next] {
        if (view)
            view->history()->goToItem(next);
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
    leavePage();
    m_view->reload();
    m_runaway->check([view = m_view] {
        if (view)
            view->reload();
    });
}

bool QtWebEngine::busy() const
{
    return m_busy || m_downloads->running() > 0;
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
    const QString title = m_failedAddress.isEmpty() ? m_view->page()->title() : QString();
    return title.isEmpty() ? locationURL() : title;
}

QString QtWebEngine::locationURL() const
{
    return (m_failedAddress.isEmpty() ? m_view->page()->url() : m_failedAddress).toString();
}

WebEngine::ConnectionSecurity QtWebEngine::connectionSecurity() const
{
    if (!m_failedAddress.isEmpty() || m_showsErrorPage)
        return ConnectionSecurity::None;
    const QUrl url = m_view->page()->url();
    if (url.scheme() == QLatin1String("http"))
        return ConnectionSecurity::Plain;
    if (url.scheme() == QLatin1String("https")) {
        // The engine shows an https page only over a verified connection or one the user let past.
        return CertificateQuestions::isLetPast(url.host()) ? ConnectionSecurity::UserAccepted
                                                           : ConnectionSecurity::Verified;
    }
    return ConnectionSecurity::None;
}

QVariant QtWebEngine::runScript(const QString &script)
{
    struct Answer
    {
        bool arrived = false;
        QVariant value;
    };
    if (m_rendererGone)
        throw pageStopped();
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    const QPointer<QtWebEngine> self(this);
    // The window may close while the answer is awaited; nothing of this object is touched after the wait.
    connect(m_view, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    m_view->page()->runJavaScript(script, [answer, waiting](const QVariant &value) {
        answer->arrived = true;
        answer->value = value;
        if (waiting)
            waiting->quit();
    });
    QTimer::singleShot(AnswerTimeLimitMs, &loop, &QEventLoop::quit);
    if (!answer->arrived)
        loop.exec();
    if (!answer->arrived && self && m_rendererGone)
        throw pageStopped();
    if (!answer->arrived)
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("The page did not answer in time."));
    return answer->value;
}

QString QtWebEngine::bodyInnerHtml()
{
    return runScript(QStringLiteral("document.body ? document.body.innerHTML : ''")).toString();
}

QStringList QtWebEngine::linkHrefs(qsizetype count)
{
    // Only the addresses asked for cross to this process: a page may have tens of thousands.
    const QVariantList hrefs
        = runScript(QStringLiteral("(function (count) {"
                                   "  var links = document.links;"
                                   "  var hrefs = new Array(Math.min(links.length, count));"
                                   "  for (var i = 0; i < hrefs.length; ++i)"
                                   "    hrefs[i] = links[i].href;"
                                   "  return hrefs;"
                                   "})(%1)")
                        .arg(count))
              .toList();
    QStringList result;
    result.reserve(hrefs.size());
    for (const QVariant &href : hrefs)
        result.append(href.toString());
    return result;
}

QString QtWebEngine::pageText()
{
    return runScript(QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

void QtWebEngine::setFocus()
{
    m_view->setFocus();
}

void QtWebEngine::findText(const QString &text, bool backward)
{
    const QPointer<QtWebEngine> self(this);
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
