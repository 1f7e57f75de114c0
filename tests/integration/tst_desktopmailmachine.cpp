// The real machine under the desktop mail client: programs run to their end, their time limit or a cancel
// while the window's events go on, detached programs, what a process runs and holds open, and whether a local
// socket answers.

#include "components/mail/qtmailsystem.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Each slot builds its own MailWaitCancel and runner or channels and works against real programs,
// real sockets and /proc, so no state carries over from one slot to the next.
class TestDesktopMailMachine : public QObject
{
    Q_OBJECT

private slots:
    void realRunnerRunsAProgramToItsEndOrItsTimeLimit();
    void realRunnerKeepsTheWindowsEventsRunningWhileItWaits();
    void realRunnerSeesADetachedProgramEnd();
    void realRunnerLeavesAProgramRunningWhenItsWaitEnds_data();
    void realRunnerLeavesAProgramRunningWhenItsWaitEnds();
    void realRunnerSeesWhichProgramAProcessRunsAndWhatItHoldsOpen();
    void realChannelsSeeWhetherALocalSocketAnswers();
    void realChannelsCountABusyListenerAsAnswering();
};

void TestDesktopMailMachine::realRunnerRunsAProgramToItsEndOrItsTimeLimit()
{
    // The runner takes the cancel object it waits under; nothing cancels it here, so each run ends
    // by the program's own end or by its time limit.
    MailWaitCancel cancel;
    QtMailProcessRunner runner(cancel);

    // printf adds no newline, so the output must be exactly the five letters, and the shell's exit
    // status 3 comes back as exitCode with the outcome Finished.
    const ProgramRun finished = runner.run("sh", {"-c", "printf found; exit 3"}, 5000);
    QCOMPARE(finished.outcome, ProgramRun::Finished);
    QCOMPARE(finished.exitCode, 3);
    QCOMPARE(finished.output, "found");

    // The clock proves the 200 ms limit ended the wait long before sleep's 30 seconds; 10 seconds
    // leaves room for a slow machine.
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(runner.run("sleep", {"30"}, 200).outcome, ProgramRun::TimedOut);
    QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));

    // A program path that does not exist gives NotStarted rather than Finished with some exit
    // code.
    QCOMPARE(runner.run("/nonexistent/program", {}, 5000).outcome, ProgramRun::NotStarted);
}

void TestDesktopMailMachine::realRunnerKeepsTheWindowsEventsRunningWhileItWaits()
{
    MailWaitCancel cancel;
    QtMailProcessRunner runner(cancel);
    // The timer counts a tick every 20 ms; ticks only rise if the runner lets the event loop run
    // while it waits.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { ++ticks; });
    timer.start();

    QCOMPARE(runner.run("sleep", {"30"}, 300).outcome, ProgramRun::TimedOut);
    QVERIFY(ticks > 0);
    // pause must run events too: the count has to grow during the 100 ms pause, which returns true
    // while nothing is cancelled.
    const int ticksBeforePause = ticks;
    QVERIFY(runner.pause(100));
    QVERIFY(ticks > ticksBeforePause);
}

void TestDesktopMailMachine::realRunnerSeesADetachedProgramEnd()
{
    MailWaitCancel cancel;
    QtMailProcessRunner runner(cancel);

    // startDetached hands back the program's process id, positive when it started and 0 when it
    // could not start.
    const qint64 quick = runner.startDetached("sh", {"-c", "exit 0"});
    QVERIFY(quick > 0);
    // It may linger unreaped, as a zombie, which counts as ended.
    QTRY_VERIFY(!runner.isRunning(quick));

    const qint64 lasting = runner.startDetached("sleep", {"30"});
    QVERIFY(lasting > 0);
    QVERIFY(runner.isRunning(lasting));
    // sleep would outlast the test, so it is killed outright and the runner has to notice the end
    // within QTRY's wait.
    QCOMPARE(::kill(pid_t(lasting), SIGKILL), 0);
    QTRY_VERIFY(!runner.isRunning(lasting));

    QCOMPARE(runner.startDetached("/nonexistent/program", {}), 0);
}

void TestDesktopMailMachine::realRunnerLeavesAProgramRunningWhenItsWaitEnds_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("time limit") << false;
    QTest::newRow("cancelled by the user or a closing window") << true;
}

void TestDesktopMailMachine::realRunnerLeavesAProgramRunningWhenItsWaitEnds()
{
    // What was asked may be the mail client itself, which the user goes on using.
    QFETCH(bool, cancelled);
    MailWaitCancel cancel;
    QtMailProcessRunner runner(cancel);
    QTemporaryDir directory;
    const QString idFile = directory.filePath(QStringLiteral("id"));
    // The cancel fires from the event loop 200 ms in, which only happens because run keeps events
    // going; the 60 s limit then cannot be what ends the wait.
    if (cancelled)
        QTimer::singleShot(200, &cancel, [&] { cancel.cancel(); });

    // The shell writes its own id to the file and then execs sleep, so the recorded id stays that
    // of the sleeping program.
    const ProgramRun run = runner.run(
        QStringLiteral("sh"), {"-c", "echo $$ > '" + idFile + "'; exec sleep 60"}, cancelled ? 60000 : 300);

    // A cancel gives Interrupted and a limit gives TimedOut; in both cases the program is expected
    // to go on running.
    QCOMPARE(run.outcome, cancelled ? ProgramRun::Interrupted : ProgramRun::TimedOut);
    // Gives 0 while the file is missing or empty, and QTRY retries because the shell may not have
    // written it yet.
    const auto leftId = [&] {
        QFile ids(idFile);
        return ids.open(QIODevice::ReadOnly) ? pid_t(ids.readAll().trimmed().toLongLong()) : 0;
    };
    QTRY_VERIFY(leftId() > 0);
    const pid_t left = leftId();
    QVERIFY(runner.isRunning(left));
    // The cancel stays in force after it fired: pause returns false at once instead of waiting 60
    // s, until allow() lifts it.
    if (cancelled) {
        // Until allowed again, every wait ends at once.
        QVERIFY(!runner.pause(60000));
        cancel.allow();
    }
    // A short pause returning true shows that waits work again.
    QVERIFY(runner.pause(10));

    // When it ends, it is reaped, not left as a zombie.
    QCOMPARE(::kill(left, SIGTERM), 0);
    // A zombie keeps its /proc entry, so the entry vanishing shows the ended program was reaped.
    QTRY_VERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(left)));
}

void TestDesktopMailMachine::realRunnerSeesWhichProgramAProcessRunsAndWhatItHoldsOpen()
{
    MailWaitCancel cancel;
    QtMailProcessRunner runner(cancel);
    QTemporaryDir directory;
    QTemporaryDir elsewhere;
    QFile held(directory.filePath(QStringLiteral(".parentlock")));
    // The open file in one temporary directory gives a positive case; the other, empty directory
    // gives the negative one.
    QVERIFY(held.open(QIODevice::WriteOnly));
    const qint64 self = QCoreApplication::applicationPid();

    // The test's own process id maps to its executable path, while id 0 maps to an empty string.
    QCOMPARE(runner.programOf(self), QCoreApplication::applicationFilePath());
    QVERIFY(runner.hasFileOpenIn(self, directory.path()));
    QVERIFY(!runner.hasFileOpenIn(self, elsewhere.path()));
    held.close();
    // Once the file is closed, nothing of this process is held open under the directory any more.
    QVERIFY(!runner.hasFileOpenIn(self, directory.path()));
    QCOMPARE(runner.programOf(0), QString());
}

void TestDesktopMailMachine::realChannelsSeeWhetherALocalSocketAnswers()
{
    MailWaitCancel cancel;
    QtMailClientChannels channels(cancel);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("control"));
    QLocalServer server;
    QVERIFY(server.listen(path));

    // The socket answers while the server listens, not after it closes, and not at a path where
    // nothing ever listened.
    QVERIFY(channels.localSocketAnswers(path));
    server.close();
    QVERIFY(!channels.localSocketAnswers(path));
    QVERIFY(!channels.localSocketAnswers(directory.filePath(QStringLiteral("nothing"))));
}

void TestDesktopMailMachine::realChannelsCountABusyListenerAsAnswering()
{
    // A client that is starting up takes no connections yet: once its short queue is full, a connection can
    // only wait. It runs all the same.
    QTemporaryDir directory;
    // Raw POSIX calls give control of the backlog and let the listener never accept.
    const QByteArray path = QFile::encodeName(directory.filePath(QStringLiteral("busy")));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
    // With a backlog of 0 and no accept, connections pile up until the kernel refuses more.
    QVERIFY(::listen(listener, 0) == 0);
    QList<int> waiting;
    // Each nonblocking connect either queues and returns 0 or fails at once when the queue is
    // full; the loop stops at the first failure, and that socket is kept for closing too.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const bool queued = ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        waiting.append(client);
        if (!queued)
            break;
    }
    // Fewer than 16 attempts means a refused connect was seen, so the queue really was full.
    QVERIFY2(waiting.size() < 16, "the listener's queue never filled");

    MailWaitCancel cancel;
    // A listener whose queue is full still counts as answering.
    QVERIFY(QtMailClientChannels(cancel).localSocketAnswers(QFile::decodeName(path)));

    // Every client socket, the refused one included, is closed before the listener.
    for (const int client : std::as_const(waiting))
        ::close(client);
    ::close(listener);
}

QTEST_MAIN(TestDesktopMailMachine)
#include "tst_desktopmailmachine.moc"
