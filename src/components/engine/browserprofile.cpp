/*
 * Ends pages in two steps: endPage makes a page a child of its profile and hides it, and a timer
 * then calls deleteWhenIdle, which waits again while the page is inside a dialog. The profile's
 * destructor deletes the pages still waiting.
 */
#include "components/engine/browserprofile.h"

#include "components/engine/browserpage.h"

#include <QTimer>
#include <QWebEnginePage>

BrowserProfile::~BrowserProfile()
{
    qDeleteAll(findChildren<QWebEnginePage *>(Qt::FindDirectChildrenOnly));
}

void BrowserProfile::endPage(QWebEnginePage *page)
{
    auto *profile = page ? qobject_cast<BrowserProfile *>(page->profile()) : nullptr;
    if (!profile)
        return;
    // Once the page is a child of the profile, deleting the view's children no longer deletes it.
    page->setParent(profile);
    page->setVisible(false);
    QTimer::singleShot(SettleMs, page, [page] { deleteWhenIdle(page); });
}

qsizetype BrowserProfile::endingPages() const
{
    return findChildren<QWebEnginePage *>(Qt::FindDirectChildrenOnly).size();
}

void BrowserProfile::deleteWhenIdle(QWebEnginePage *page)
{
    // A page inside one of its dialogs returns into the engine when the dialog's wait ends.
    const auto *browserPage = qobject_cast<const BrowserPage *>(page);
    if (browserPage && browserPage->isAnswering()) {
        QTimer::singleShot(SettleMs, page, [page] { deleteWhenIdle(page); });
        return;
    }
    page->deleteLater();
}
