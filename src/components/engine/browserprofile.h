#pragma once

#include <QWebEngineProfile>

class QWebEnginePage;

// The profile of the browser's pages. It also ends the page of a window that goes, in an order that Qt 6.4's
// compositor cannot race: that engine's drawing item of a view, deleted with its page, leaves the
// compositor's list of views only after its own part is destroyed, and a frame the compositor finishes in
// that moment calls into a half-destroyed object ("pure virtual method called"). A hidden page is drawn no
// more, and the compositor, which sends a frame only once the previous one was taken, sends at most one more,
// at once. No signal says that this last frame has come, so the page is hidden, kept for a while, and only
// then deleted, from the event loop, never while it waits in one of its dialogs. The pages still kept go
// before the profile does.
class BrowserProfile : public QWebEngineProfile
{
    Q_OBJECT
public:
    using QWebEngineProfile::QWebEngineProfile;
    ~BrowserProfile() override;

    // Called before the page's view goes: takes the page from the view, hides it, and deletes it later. The
    // page of another profile is left to its view.
    static void endPage(QWebEnginePage *page);
    // Pages hidden and not yet deleted.
    qsizetype endingPages() const;

private:
    static void deleteWhenIdle(QWebEnginePage *page);

    // Ample time for the frame under way when the page was hidden.
    static constexpr int SettleMs = 300;
};
