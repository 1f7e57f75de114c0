/*
 * Starts a program with posix_spawn and waits for its end inside a MailWait, so the window's
 * events keep running meanwhile. SpawnSettings prepares the child's standard streams and signals,
 * and runProgram owns the output pipe, the watch on the child's end and the kill after the limit.
 * Output is read each time the pipe turns readable and once more after the end, so nothing left in
 * the pipe is lost. Either the end is seen and the exit code is taken, or the wait stops first and
 * the child is killed and reaped.
 */
#include "components/mailprogramrun.h"

#include "components/mailwait.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Where no process descriptor can be had, the end is looked for this often.
constexpr int ExitPollMs = 10;

// Holds the file actions and attributes for one spawn; both must be destroyed exactly once, so
// copying is forbidden.
class SpawnSettings
{
public:
    explicit SpawnSettings(int outputFd)
    {
        posix_spawn_file_actions_init(&m_actions);
        // Input reads /dev/null and errors are dropped; standard output becomes a dup2 copy of the
        // pipe's write end, and a dup2 copy does not keep the O_CLOEXEC flag, so it survives into
        // the program.
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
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
        // `words` owns the bytes that argv points into, so it must live until the spawn call
        // returns.
        QList<QByteArray> words {QFile::encodeName(program)};
        for (const QString &argument : arguments)
            words.append(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // A name containing a slash is taken as a path; a bare name is searched for in PATH by
        // posix_spawnp.
        const int error = program.contains(QLatin1Char('/'))
            ? posix_spawn(&pid, argv.front(), &m_actions, &m_attributes, argv.data(), environ)
            : posix_spawnp(&pid, argv.front(), &m_actions, &m_attributes, argv.data(), environ);
        // Any spawn failure becomes pid 0, which runProgram treats as not started.
        return error == 0 ? pid : 0;
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// Reads until the non-blocking pipe is empty (read gives -1) or closed (read gives 0).
void readAvailable(int fd, QByteArray &output)
{
    char buffer[4096];
    ssize_t length;
    while ((length = ::read(fd, buffer, sizeof(buffer))) > 0)
        output.append(buffer, length);
}

} // namespace

ProgramRun runProgram(const QString &program, const QStringList &arguments, int limitMs)
{
    ProgramRun result;
    int output[2];
    // Non-blocking, so that reading never stalls the event loop; close-on-exec, so the program
    // does not inherit the read end.
    if (::pipe2(output, O_CLOEXEC | O_NONBLOCK) != 0)
        return result;
    const pid_t pid = SpawnSettings(output[1]).spawn(program, arguments);
    ::close(output[1]);
    if (pid <= 0) {
        ::close(output[0]);
        return result;
    }

    MailWait wait(limitMs);
    int status = 0;
    bool ended = false;
    // Reaps the child if it has ended; `ended` stops a second reap, because both the first call
    // and later notifications come here.
    const auto endIfOver = [&] {
        if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            wait.finish();
        }
    };
    QSocketNotifier outputReady(output[0], QSocketNotifier::Read);
    QObject::connect(&outputReady, &QSocketNotifier::activated, &outputReady,
        [&] { readAvailable(output[0], result.output); });
    // The process's own descriptor becomes readable when it ends; older kernels have none, so it is looked
    // for instead.
    const int processFd = int(::syscall(SYS_pidfd_open, pid, 0));
    std::unique_ptr<QSocketNotifier> exitReady;
    QTimer exitPoll;
    if (processFd >= 0) {
        exitReady = std::make_unique<QSocketNotifier>(processFd, QSocketNotifier::Read);
        QObject::connect(exitReady.get(), &QSocketNotifier::activated, exitReady.get(), endIfOver);
    } else {
        QObject::connect(&exitPoll, &QTimer::timeout, &exitPoll, endIfOver);
        exitPoll.start(ExitPollMs);
    }
    // A child that has already ended calls finish() before exec(), and exec() then returns at
    // once.
    endIfOver();
    const MailWait::Outcome outcome = wait.exec();

    // Not ended means the limit passed or the application is exiting; the child is killed and
    // reaped, and waitpid is retried while signals interrupt it, so that no zombie is left.
    if (!ended) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        result.outcome = outcome == MailWait::Interrupted ? ProgramRun::Interrupted : ProgramRun::TimedOut;
    } else {
        readAvailable(output[0], result.output);
        result.outcome = ProgramRun::Finished;
        // A child ended by a signal reports -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The notifier goes before its descriptor is closed.
    exitReady.reset();
    if (processFd >= 0)
        ::close(processFd);
    ::close(output[0]);
    return result;
}
