#pragma once

#include <QList>
#include <QUrl>

// The main frame's load as the window sees it, worked out from the page's load events alone: whether the
// page is busy, the address it shows, and which of the engine's events each load event raises. Qt 6.4 and
// Qt 6.8 report the same load with different events; tests/unit/tst_pageloadstate.cpp holds both as
// recorded.
class PageLoadState
{
public:
    // The status a loadingChanged event carries.
    enum class Status { Started, Stopped, Succeeded, Failed };
    // What the engine does in answer, in order.
    enum class Report {
        NavigationStarted,
        NavigateCompleteLater, // navigateComplete2, once the call under way has returned
        NavigateComplete, // navigateComplete2, after those still waiting
        DownloadComplete,
        DialogsLoadEnded, // PageDialogs::loadEnded(false): the page may show its dialogs again
        DialogsLoadStopped, // PageDialogs::loadEnded(true)
    };
    using Reports = QList<Report>;

    // How the window came to navigate: to an address it was given, or through the history or a reload.
    enum class Asked { Address, HistoryOrReload };
    // The window starts a navigation to `destination`.
    void navigating(const QUrl &destination, Asked asked = Asked::Address);

    Reports loadStarted();
    Reports urlChanged();
    // `pageUrl` is the page's address at that moment.
    Reports loadingChanged(Status status, const QUrl &url, const QUrl &pageUrl);
    Reports loadFinished(bool ok, const QUrl &pageUrl);

    bool busy() const { return m_busy; }
    // The address of a load that failed without the page taking it, until the next load; empty otherwise.
    QUrl failedAddress() const { return m_failedAddress; }
    // The last load failed or was stopped: the page shows no connection to speak for.
    bool showsErrorPage() const { return m_showsErrorPage || !m_failedAddress.isEmpty(); }

private:
    bool isEndOfPageLeft(const QUrl &url) const;

    QUrl m_requested; // the address last asked for
    QUrl m_destination; // where the navigation last asked for goes
    bool m_leaving = false; // a navigation was asked for, and has neither started nor taken an address
    QUrl m_failedAddress;
    bool m_busy = false;
    // The load under way started while the one before it still ran, and that one has not ended yet.
    bool m_startedOverLoad = false;
    bool m_showsErrorPage = false;
    bool m_reportedSinceLoadStart = true;
};
