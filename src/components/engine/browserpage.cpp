#include "components/engine/browserpage.h"

#include "components/engine/popupwindow.h"
#include "components/pages/pagedialogs.h"

#include <QWebEngineNewWindowRequest>

namespace {

// Counts the calls of the engine that wait in a dialog.
class Answering
{
public:
    explicit Answering(int &depth) : m_depth(depth) { ++m_depth; }
    ~Answering() { --m_depth; }
    Answering(const Answering &) = delete;
    Answering &operator=(const Answering &) = delete;

private:
    int &m_depth;
};

} // namespace

BrowserPage::BrowserPage(QWebEngineProfile *profile, PageDialogs *dialogs, QWidget *window,
    OpenInBrowser openInBrowser, QObject *parent)
    : QWebEnginePage(profile, parent), m_dialogs(dialogs), m_window(window),
      m_openInBrowser(std::move(openInBrowser))
{
    // Every new window comes here, since createWindow gives no page (a page given there takes the new
    // window's place and loses its history).
    connect(this, &QWebEnginePage::newWindowRequested, this,
        [this](QWebEngineNewWindowRequest &request) { answerNewWindow(request); });
}

void BrowserPage::answerNewWindow(QWebEngineNewWindowRequest &request)
{
    const QUrl url = request.requestedUrl();
    // The engine's own "View page source" asks for a tab without a click of the page's; a page cannot.
    const bool pageSource = url.scheme() == QLatin1String("view-source");
    if (!request.isUserInitiated() && !pageSource)
        return;
    // A script that opens an empty window writes into it, or sends it elsewhere, through the handle it gets.
    const bool scriptWindow = request.destination() == QWebEngineNewWindowRequest::InNewDialog
        || url.isEmpty() || url == QUrl(QStringLiteral("about:blank"));
    if (scriptWindow && m_window) {
        auto *popup = new PopupWindow(profile(), request.requestedGeometry(), m_openInBrowser, m_window);
        request.openIn(popup->page());
        popup->show();
        return;
    }
    if (!scriptWindow)
        m_openInBrowser(url);
}

void BrowserPage::javaScriptAlert(const QUrl &origin, const QString &message)
{
    const Answering answering(m_answering);
    if (m_dialogs)
        m_dialogs->ask(PageDialogs::Kind::Alert, origin, message);
}

bool BrowserPage::javaScriptConfirm(const QUrl &origin, const QString &message)
{
    const Answering answering(m_answering);
    if (!m_dialogs)
        return false;
    const auto kind
        = PageDialogs::isLeaveQuestion(message) ? PageDialogs::Kind::Leave : PageDialogs::Kind::Confirm;
    return m_dialogs->ask(kind, origin, message).accepted;
}

bool BrowserPage::javaScriptPrompt(
    const QUrl &origin, const QString &message, const QString &defaultText, QString *result)
{
    const Answering answering(m_answering);
    if (!m_dialogs)
        return false;
    const PageDialogs::Answer answer
        = m_dialogs->ask(PageDialogs::Kind::Prompt, origin, message, defaultText);
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}
