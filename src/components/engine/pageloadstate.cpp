#include "components/engine/pageloadstate.h"

void PageLoadState::navigating(const QUrl &destination, Asked asked)
{
    if (asked == Asked::Address)
        m_requested = destination;
    m_destination = destination;
    m_leaving = true;
    // A navigation that starts while the previous page still loads may share that load's start and end
    // (Qt 6.8 reports one pair for both), so the start that resets this may never come.
    m_reportedSinceLoadStart = false;
}

PageLoadState::Reports PageLoadState::loadStarted()
{
    m_startedOverLoad = m_busy;
    m_busy = true;
    m_leaving = false;
    m_reportedSinceLoadStart = false;
    m_showsErrorPage = false;
    m_failedAddress.clear();
    return {Report::NavigationStarted};
}

PageLoadState::Reports PageLoadState::urlChanged()
{
    m_leaving = false;
    m_reportedSinceLoadStart = true;
    m_failedAddress.clear();
    // The engine may announce the address inside the call that started the navigation; the window expects
    // the event after that call has returned.
    return {Report::NavigateCompleteLater};
}

PageLoadState::Reports PageLoadState::loadingChanged(Status status, const QUrl &url, const QUrl &pageUrl)
{
    Reports reports;
    if (status == Status::Started || isEndOfPageLeft(url))
        return reports;
    reports.append(status == Status::Stopped ? Report::DialogsLoadStopped : Report::DialogsLoadEnded);
    // The window is told the failed address, whether the error page shows under it (Qt 6.4) or under the
    // address of the page it left (Qt 6.8). Only the load last asked for: one that a later navigation ended
    // is no failure to show.
    if (status == Status::Failed && url.matches(m_requested, QUrl::StripTrailingSlash) && url != pageUrl) {
        m_failedAddress = url;
        m_reportedSinceLoadStart = true;
        reports.append(Report::NavigateCompleteLater);
    }
    return reports;
}

PageLoadState::Reports PageLoadState::loadFinished(bool ok, const QUrl &pageUrl)
{
    Reports reports;
    // The page left may also end its own load after the next load started and before that one has an
    // address (Qt 6.8 on a busy machine): the next load still runs.
    const bool endOfLoadBefore = m_startedOverLoad && !m_reportedSinceLoadStart
        && !pageUrl.matches(m_destination, QUrl::StripTrailingSlash);
    m_startedOverLoad = false;
    if (endOfLoadBefore)
        return reports;
    m_busy = false;
    // Qt 6.4 shows its error page under the failed address, and says so only after this.
    m_showsErrorPage = !ok;
    if (isEndOfPageLeft(pageUrl)) {
        reports.append(Report::DownloadComplete);
        return reports;
    }
    // A reload or a repeated address keeps the address, so no change was announced for it.
    if (ok && !m_reportedSinceLoadStart)
        reports.append(Report::NavigateComplete);
    m_reportedSinceLoadStart = true;
    reports.append(Report::DownloadComplete);
    return reports;
}

bool PageLoadState::isEndOfPageLeft(const QUrl &url) const
{
    // The page being left may end its own load after the next one was asked for and before that one starts
    // or takes its address; the page runs until then.
    return m_leaving && !url.matches(m_destination, QUrl::StripTrailingSlash);
}
