#include "components/mailwait.h"

MailWait::MailWait(int limitMs)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(limitMs);
    QObject::connect(&m_limit, &QTimer::timeout, &m_loop, [this] {
        m_timedOut = true;
        m_loop.quit();
    });
}

void MailWait::finish()
{
    m_finished = true;
    m_loop.quit();
}

MailWait::Outcome MailWait::exec()
{
    if (!m_finished) {
        m_limit.start();
        // Returns early, with neither flag set, when the application is told to exit.
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_limit.stop();
    }
    if (m_finished)
        return Finished;
    return m_timedOut ? TimedOut : Interrupted;
}
