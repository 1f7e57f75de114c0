#include "components/pageteardown.h"

#include "components/browserpage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <utility>

namespace {

QList<QPointer<QWebEnginePage>> g_waiting;
bool g_loopEnded = false;

// After the program's event loop nothing would delete a page later: those still waiting go at its end,
// before the windows and the profile do.
void deleteWaitingPagesAtTheEnd()
{
    static bool connected = false;
    if (connected || !QCoreApplication::instance())
        return;
    connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        g_loopEnded = true;
        for (const QPointer<QWebEnginePage> &page : std::exchange(g_waiting, {}))
            delete page.data();
    });
}

} // namespace

void PageTeardown::end(QWebEnginePage *page)
{
    if (!page)
        return;
    deleteWaitingPagesAtTheEnd();
    // The view's own deletion would take the page along at once.
    page->setParent(nullptr);
    page->setVisible(false);
    if (g_loopEnded) {
        delete page;
        return;
    }
    new PageTeardown(page);
}

int PageTeardown::pending()
{
    g_waiting.removeAll(nullptr);
    return int(g_waiting.size());
}

PageTeardown::PageTeardown(QWebEnginePage *page) : QObject(page), m_page(page)
{
    g_waiting.append(page);
    QTimer::singleShot(SettleMs, this, &PageTeardown::deleteWhenIdle);
}

void PageTeardown::deleteWhenIdle()
{
    // A page still inside one of its dialogs returns into the engine when the dialog's wait ends.
    const auto *browserPage = qobject_cast<const BrowserPage *>(m_page);
    if (browserPage && browserPage->isAnswering()) {
        QTimer::singleShot(SettleMs, this, &PageTeardown::deleteWhenIdle);
        return;
    }
    m_page->deleteLater();
}
