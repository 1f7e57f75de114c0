// Linked into the test programs that run the real engine. QTest's waits (QTRY_*, qWait, qWaitFor) sleep the
// thread for 10 ms between rounds of events, and the engine runs its own tasks on this thread, one per round:
// with Qt 6.4's engine a page's first load took three seconds that way. These two replace QtCore's sleeping
// functions for the program they are linked into (the program's own definitions come before the library's):
// the time goes by in an event loop instead, which takes each event as it comes.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

void runEventsFor(int ms)
{
    if (ms <= 0 || !QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

namespace QTest {

void qSleep(int ms)
{
    runEventsFor(ms);
}

void qWait(int ms)
{
    runEventsFor(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace QTest
