/*
 * Runs a script in the view's page and waits in a local event loop for its result, and builds
 * three fixed document queries on that. The wait ends when the result arrives, the view is
 * destroyed, the renderer ends, or AnswerTimeLimitMs passes. Which of these happened decides
 * between returning the value and throwing.
 */
#include "components/engine/pagescripts.h"

#include "core/apperror.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

namespace {

AppError pageStopped()
{
    return AppError(ErrorNumber::ObjectDisconnected,
        QStringLiteral("The page has stopped working and has no document to give. Refresh loads it again."));
}

} // namespace

PageScripts::PageScripts(QWebEngineView *view, std::function<bool()> rendererGone, QObject *parent)
    : QObject(parent), m_view(view), m_rendererGone(std::move(rendererGone))
{ }

QVariant PageScripts::run(const QString &script)
{
    struct Answer
    {
        bool arrived = false;
        QVariant value;
    };
    if (!m_view || m_rendererGone())
        throw pageStopped();
    // Shared, so that a result arriving after run has returned writes into memory still alive
    // rather than into this call's frame.
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    // The callback quits the loop only while it exists; once run has returned, the pointer is
    // null.
    QPointer<QEventLoop> waiting(&loop);
    const QPointer<PageScripts> self(this);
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
    // Without an answer, an ended renderer is told apart from a slow page; self is checked first
    // because the wait may have outlived this object.
    if (!answer->arrived && self && m_rendererGone())
        throw pageStopped();
    if (!answer->arrived)
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("The page did not answer in time."));
    return answer->value;
}

QString PageScripts::bodyInnerHtml()
{
    // A document without a body gives an empty string rather than a script error.
    return run(QStringLiteral("document.body ? document.body.innerHTML : ''")).toString();
}

QStringList PageScripts::linkHrefs(qsizetype count)
{
    // Only the addresses asked for cross to this process: a page may have tens of thousands.
    const QVariantList hrefs = run(QStringLiteral("(function (count) {"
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

QString PageScripts::pageText()
{
    return run(QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}
