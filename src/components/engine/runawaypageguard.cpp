#include "components/engine/runawaypageguard.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

RunawayPageGuard::RunawayPageGuard(QWebEnginePage *page, std::function<bool()> waitsForUser)
    : QObject(page), m_page(page), m_waitsForUser(std::move(waitsForUser))
{ }

void RunawayPageGuard::check(std::function<void()> again)
{
    const quint64 check = ++m_latestCheck;
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0 || isEnding() || m_waitsForUser())
        return;
    m_again = std::move(again);
    auto answered = std::make_shared<bool>(false);
    // The question goes to the page's renderer in the application's own world: the page's scripts never see
    // it.
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
        [answered](const QVariant &) { *answered = true; });
    QTimer::singleShot(
        m_timeLimitMs, this, [this, check, pid, answered] { endIfSilent(check, pid, answered); });
}

void RunawayPageGuard::endIfSilent(quint64 check, qint64 pid, const std::shared_ptr<bool> &answered)
{
    // An answer, a later check, or another renderer (the command went elsewhere) leaves the page alone.
    if (*answered || check != m_latestCheck || !m_page || m_page->renderProcessPid() != pid
        || m_waitsForUser())
        return;
    qWarning("The page's renderer (process %lld) did not answer for %d ms and was ended", pid, m_timeLimitMs);
    m_endingPid = pid;
    if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) {
        qWarning("The renderer could not be ended: %s", strerror(errno));
        m_endingPid = 0;
    }
}

RunawayPageGuard::End RunawayPageGuard::rendererEnded()
{
    if (!isEnding())
        return End::Elsewhere;
    m_endingPid = 0;
    const std::function<void()> again = std::exchange(m_again, nullptr);
    if (!again)
        return End::Stopped;
    // The engine finishes with the ended renderer first.
    QTimer::singleShot(0, this, again);
    return End::MadeAgain;
}
