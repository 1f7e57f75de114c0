#include "components/mail/mailwait.h"

void MailWaitCancel::cancel()
{
    m_cancelled = true;
    emit cancelled();
}

MailWait::MailWait(int limitMs, const MailWaitCancel *cancel) : m_cancel(cancel)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(limitMs);
    QObject::connect(&m_limit, &QTimer::timeout, &m_loop, [this] {
        m_timedOut = true;
        m_loop.quit();
    });
    if (m_cancel)
        QObject::connect(m_cancel, &MailWaitCancel::cancelled, &m_loop, &QEventLoop::quit);
}

void MailWait::finish()
{
    m_finished = true;
    m_loop.quit();
}

MailWait::Outcome MailWait::exec()
{
    if (!m_finished && !(m_cancel && m_cancel->isCancelled())) {
        m_limit.start();
        // Returns early, with neither flag set, when the wait is cancelled or the application is told to
        // exit.
        m_loop.exec();
        m_limit.stop();
    }
    if (m_finished)
        return Finished;
    return m_timedOut ? TimedOut : Interrupted;
}
