#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWebEnginePage;

// A page whose script never yields holds its renderer: Stop does not end the script, and a navigation that
// the page's renderer must let go of (Back, Refresh, another page of the same site) waits for ever. So each
// such command asks the page a trivial question. A page that has not answered within the time limit, and
// still has the same renderer, has that renderer ended; the command is then made again on a fresh one.
class RunawayPageGuard : public QObject
{
    Q_OBJECT
public:
    // `waitsForUser` tells when the page's script waits for the user (one of its dialogs is open): its
    // renderer is then not held by the script.
    RunawayPageGuard(QWebEnginePage *page, std::function<bool()> waitsForUser);

    // Checks the page after a command. `again` makes the command once more when the renderer had to be ended;
    // for Stop it is empty. A later check replaces one still running.
    void check(std::function<void()> again);
    // True from the end of a renderer that did not answer until its end has been reported.
    bool isEnding() const { return m_endingPid != 0; }

    // Whose doing a renderer's end was.
    enum class End {
        Elsewhere, // a crash, or a cause outside the program
        Stopped, // this guard's, after Stop: the page stays ended
        MadeAgain, // this guard's, after a navigation: it is being made again
    };
    // The page reported its renderer's end; the command that had to end it is made again.
    End rendererEnded();

    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    int timeLimit() const { return m_timeLimitMs; }

private:
    void endIfSilent(quint64 check, qint64 pid, const std::shared_ptr<bool> &answered);

    QPointer<QWebEnginePage> m_page;
    std::function<bool()> m_waitsForUser;
    int m_timeLimitMs = 2500;
    quint64 m_latestCheck = 0;
    qint64 m_endingPid = 0;
    std::function<void()> m_again;
};
