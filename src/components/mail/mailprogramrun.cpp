/*
 * Runs a program to its end with posix_spawn and collects its standard output in an anonymous
 * memory file. It waits for the program inside a MailWait that keeps the event loop going. The
 * exit is noticed through a process descriptor when the kernel offers one, and otherwise by
 * polling waitpid. Either way, the same endIfOver step reaps the child and finishes the wait. A
 * program still running when the wait ends is handed, with its process descriptor, to LeftProgram,
 * which reaps it later and then deletes itself.
 */
#include "components/mail/mailprogramrun.h"

#include "components/mail/mailwait.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The browser's own environment is passed to the program unchanged.
extern char **environ;

namespace {

// Where no process descriptor can be had, the end is looked for this often.
constexpr int ExitPollMs = 10;

// Holds the posix_spawn file actions and attributes for one start. The destructor frees both, so
// copying is forbidden.
class SpawnSettings
{
public:
    explicit SpawnSettings(int outputFd)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The dup2 gives the child a stdout without the close-on-exec flag, so the memory file
        // survives the exec even though its own descriptor was made with MFD_CLOEXEC.
        posix_spawn_file_actions_adddup2(&m_actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&m_actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_init(&m_attributes);
        // The program starts with no signal blocked and every signal at its default.
        sigset_t signalSet;
        sigemptyset(&signalSet);
        posix_spawnattr_setsigmask(&m_attributes, &signalSet);
        sigfillset(&signalSet);
        posix_spawnattr_setsigdefault(&m_attributes, &signalSet);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    pid_t spawn(const QString &program, const QStringList &arguments)
    {
        // argv points into these byte arrays, so they must live until posix_spawn returns, which
        // they do as locals of this call.
        QList<QByteArray> words {QFile::encodeName(program)};
        for (const QString &argument : arguments)
            words.append(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // A name with a slash is taken as a path, while a bare name is searched for on PATH by
        // posix_spawnp.
        const int error = program.contains(QLatin1Char('/'))
            ? posix_spawn(&pid, argv.front(), &m_actions, &m_attributes, argv.data(), environ)
            : posix_spawnp(&pid, argv.front(), &m_actions, &m_attributes, argv.data(), environ);
        // A failed spawn gives 0, which runProgram reads as NotStarted.
        return error == 0 ? pid : 0;
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// Reads from offset 0 with pread. The child wrote through the same open file, so the shared offset
// stands at its end, and a plain read would return nothing.
void readAll(int fd, QByteArray &output)
{
    char buffer[4096];
    ssize_t length;
    off_t offset = 0;
    while ((length = ::pread(fd, buffer, sizeof(buffer), offset)) > 0) {
        output.append(buffer, length);
        offset += length;
    }
}

// Watches a program that was left running and reaps it when it ends, then goes; without it, the ended program
// would stay behind as a zombie for as long as the browser runs.
class LeftProgram : public QObject
{
public:
    // Takes ownership of processFd, which may be -1.
    static void watch(pid_t pid, int processFd)
    {
        auto *left = new LeftProgram(pid, processFd);
        // Goes with the program at the latest; the left program itself runs on.
        left->setParent(QCoreApplication::instance());
        // The program may have ended between the end of the wait and now; checking at once reaps
        // it without waiting for a notice or the first poll.
        left->reapIfEnded();
    }

private:
    LeftProgram(pid_t pid, int processFd) : m_pid(pid), m_processFd(processFd)
    {
        // With a process descriptor, its becoming readable triggers the reap; without one, waitpid
        // is tried every LeftPollMs.
        if (processFd >= 0) {
            m_ended = new QSocketNotifier(processFd, QSocketNotifier::Read, this);
            connect(m_ended, &QSocketNotifier::activated, this, &LeftProgram::reapIfEnded);
        } else {
            auto *poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, &LeftProgram::reapIfEnded);
            poll->start(LeftPollMs);
        }
    }
    ~LeftProgram() override
    {
        if (m_processFd >= 0)
            ::close(m_processFd);
    }

    void reapIfEnded()
    {
        // WNOHANG keeps this from blocking. Any result other than the pid leaves the watcher
        // waiting for the next notice.
        if (m_reaped || ::waitpid(m_pid, nullptr, WNOHANG) != m_pid)
            return;
        m_reaped = true;
        // A process descriptor stays readable once the process has ended, so the notifier is
        // turned off to keep it from firing again before deleteLater takes effect.
        if (m_ended)
            m_ended->setEnabled(false);
        deleteLater();
    }

    static constexpr int LeftPollMs = 1000;
    pid_t m_pid;
    int m_processFd;
    QSocketNotifier *m_ended = nullptr;
    bool m_reaped = false;
};

} // namespace

// Returns NotStarted when the memory file or the spawn fails. When the program ends within the
// wait, it returns Finished with the exit code and the output. Otherwise it returns TimedOut or
// Interrupted.
ProgramRun runProgram(
    const QString &program, const QStringList &arguments, int limitMs, const MailWaitCancel *cancel)
{
    ProgramRun result;
    const int output = ::memfd_create("mail-program-output", MFD_CLOEXEC);
    if (output < 0)
        return result;
    // The settings object lives only for this statement, since the file actions and attributes are
    // needed only during the spawn call.
    const pid_t pid = SpawnSettings(output).spawn(program, arguments);
    if (pid <= 0) {
        ::close(output);
        return result;
    }

    MailWait wait(limitMs, cancel);
    int status = 0;
    bool ended = false;
    // Reaps the child at most once and ends the wait. Every exit notice and the first direct check
    // go through here, and status is filled only by the reaping call.
    const auto endIfOver = [&] {
        if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            wait.finish();
        }
    };
    // The process's own descriptor becomes readable when it ends; older kernels have none, so it is looked
    // for instead.
    const int processFd = int(::syscall(SYS_pidfd_open, pid, 0));
    std::unique_ptr<QSocketNotifier> exitReady;
    QTimer exitPoll;
    if (processFd >= 0) {
        exitReady = std::make_unique<QSocketNotifier>(processFd, QSocketNotifier::Read);
        // The notifier is the lambda's context object, so destroying it below also drops the
        // connection.
        QObject::connect(exitReady.get(), &QSocketNotifier::activated, exitReady.get(), endIfOver);
    } else {
        QObject::connect(&exitPoll, &QTimer::timeout, &exitPoll, endIfOver);
        exitPoll.start(ExitPollMs);
    }
    // Catches a program that ended before the notifier or timer was set up; finish() before exec()
    // makes exec() return at once.
    endIfOver();
    const MailWait::Outcome outcome = wait.exec();
    // The notifier is destroyed before processFd goes to LeftProgram, which puts a notifier of its
    // own on the same descriptor.
    exitReady.reset();

    // wait.finish() is only called together with ended = true, so in this branch the outcome is
    // TimedOut or Interrupted.
    if (!ended) {
        // LeftProgram now owns processFd and closes it when it goes.
        LeftProgram::watch(pid, processFd);
        result.outcome = outcome == MailWait::Interrupted ? ProgramRun::Interrupted : ProgramRun::TimedOut;
    } else {
        if (processFd >= 0)
            ::close(processFd);
        readAll(output, result.output);
        result.outcome = ProgramRun::Finished;
        // A program killed by a signal is not WIFEXITED and gets -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(output);
    return result;
}
