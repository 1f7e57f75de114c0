#pragma once

#include <QObject>

class QWebEnginePage;

// Ends a page whose window is going, in an order that the engine's compositor cannot race.
// Qt 6.4's drawing item of a view, deleted with its page, leaves the compositor's list of views only after
// its own part is gone: a frame the compositor finishes in that moment calls into an object that is half
// destroyed ("pure virtual method called"). A hidden view is drawn no more, so the compositor, which waits
// for each frame it sent to be drawn before it sends the next, sends at most one more frame, at once. The
// page is therefore hidden first, kept while that frame comes, and deleted on its own from the event loop:
// never inside one of its own dialogs, and, once the program's event loop has ended, at once.
class PageTeardown : public QObject
{
public:
    // Takes the page from its view (which may go at once), hides it and deletes it shortly after.
    static void end(QWebEnginePage *page);
    // Pages hidden and not yet deleted; each goes within a second.
    static int pending();

private:
    explicit PageTeardown(QWebEnginePage *page);
    void deleteWhenIdle();

    QWebEnginePage *m_page;
    static constexpr int SettleMs = 300;
};
