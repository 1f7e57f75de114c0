// Mail > Inbox with the mail client already running (Claws Mail, in a private home): the time from the
// command to the folder shown in the client's window, which is when the running instance reports "selecting
// folder
// '#mh/Mailbox/inbox'". Beside it, in the same run, the floor: the client's own command-line call for the
// same folder (`claws-mail --select '#mh/Mailbox/inbox'`), timed to the same report. Prints figures and their
// ratios; never fails on them.
//
// The command is given as a person gives it: the Mail menu is opened, then the Inbox item's key is pressed,
// with one run of xdotool. What such a run costs the benchmark itself is measured too and shown taken off.
//
//   bench_mail [path of the built program, default build/tarnwick] [runs, default 9]

#include "benchprograms.h"
#include "browserprocess.h"
#include "desktopwindows.h"
#include "mailclientsession.h"
#include "testserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int DefaultRuns = 9;
constexpr int MinimumRuns = 5;
constexpr int ShownMs = 30000;
const QString InboxShown = QStringLiteral("selecting folder '#mh/Mailbox/inbox'");

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Runs xdotool once and answers when the folder shows, counted from the start of that run.
qint64 timeToFolder(MailClientSession &mail, const QStringList &xdotool)
{
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute(QStringLiteral("xdotool"), xdotool) != 0
        || !mail.waitForClawsMailLine(InboxShown, ShownMs))
        return -1;
    return clock.elapsed();
}

qint64 timeMenuItem(BrowserProcess &browser, MailClientSession &mail)
{
    if (!DesktopWindows::openMenu(browser, QStringLiteral("alt+m"), ShownMs))
        return -1;
    return timeToFolder(mail, {QStringLiteral("key"), QStringLiteral("i")});
}

qint64 timeOwnCall(MailClientSession &mail)
{
    QProcess call;
    call.setProcessEnvironment(mail.environment());
    call.setStandardOutputFile(QProcess::nullDevice());
    call.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    call.start(
        QStringLiteral("claws-mail"), {QStringLiteral("--select"), QStringLiteral("#mh/Mailbox/inbox")});
    if (!mail.waitForClawsMailLine(InboxShown, ShownMs))
        return -1;
    const qint64 elapsed = clock.elapsed();
    call.waitForFinished(ShownMs);
    return elapsed;
}

// A run of xdotool that does nothing: a press of the Shift key.
qint64 timeXdotool()
{
    QElapsedTimer clock;
    clock.start();
    const int exitCode
        = QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
    return exitCode == 0 ? clock.elapsed() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!BrowserProcess::hasDisplay()) {
        std::printf("bench_mail: skipped, no X display (scripts/run-benchmarks provides one)\n");
        return 0;
    }
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString binary = arguments.value(1, QStringLiteral("build/tarnwick"));
    const int runs = std::max(MinimumRuns, arguments.value(2, QString::number(DefaultRuns)).toInt());
    if (!builtProgramsCanRun("bench_mail", {binary}))
        return 0;
    if (QStandardPaths::findExecutable(QStringLiteral("claws-mail")).isEmpty()) {
        std::printf("bench_mail: skipped, Claws Mail is not installed (scripts/install-deps installs it)\n");
        return 0;
    }

    TestServer server;
    BrowserProcess browser(binary);
    MailClientSession mail(browser.homeDirectory());
    if (!server.start() || !mail.setUpClawsMail() || !mail.chooseClient(QStringLiteral("claws-mail.desktop"))
        || !browser.startAtHome(server) || !mail.startClawsMail()) {
        std::printf("bench_mail: could not set up: %s %s\n", qPrintable(mail.errorString()),
            qPrintable(browser.errorString()));
        return 0;
    }
    // The first command finds the desktop's mail client; later ones reuse what it found.
    if (timeMenuItem(browser, mail) < 0) {
        std::printf("bench_mail: Mail > Inbox did not show the folder: %s\n", qPrintable(browser.describe()));
        return 0;
    }

    QList<qint64> commandMs;
    QList<qint64> ownCallMs;
    QList<qint64> xdotoolMs;
    for (int i = 0; i < runs; ++i) {
        // Taking turns at going first, so that neither always finds the client just woken up.
        qint64 command = -1;
        qint64 ownCall = -1;
        if (i % 2 == 0) {
            command = timeMenuItem(browser, mail);
            ownCall = timeOwnCall(mail);
        } else {
            ownCall = timeOwnCall(mail);
            command = timeMenuItem(browser, mail);
        }
        const qint64 xdotool = timeXdotool();
        std::printf("  run %d: Mail > Inbox %lld ms, claws-mail --select %lld ms, a run of xdotool %lld ms\n",
            i + 1, static_cast<long long>(command), static_cast<long long>(ownCall),
            static_cast<long long>(xdotool));
        std::fflush(stdout);
        if (command >= 0 && ownCall >= 0 && xdotool >= 0) {
            commandMs.append(command);
            ownCallMs.append(ownCall);
            xdotoolMs.append(xdotool);
        }
    }
    if (commandMs.isEmpty()) {
        std::printf("bench_mail: no run showed the folder\n");
        return 0;
    }
    const qint64 command = median(commandMs);
    const qint64 ownCall = median(ownCallMs);
    const qint64 xdotool = median(xdotoolMs);
    const auto ratio = [&](qint64 ms) { return ownCall > 0 ? double(ms) / double(ownCall) : 0.0; };
    std::printf(
        "Mail > Inbox with Claws Mail running, medians of %lld runs: %lld ms; floor, its own command-line "
        "call: %lld ms; ratio %.2f\n",
        static_cast<long long>(commandMs.size()), static_cast<long long>(command),
        static_cast<long long>(ownCall), ratio(command));
    std::printf("  without the %lld ms of the xdotool run that gives the command: %lld ms, ratio %.2f "
                "(target at most "
                "1.2)\n",
        static_cast<long long>(xdotool), static_cast<long long>(command - xdotool), ratio(command - xdotool));
    return 0;
}
