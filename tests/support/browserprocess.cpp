/*
 * Runs the built browser as a separate process in a temporary home for end-to-end tests, and ends
 * it with every descendant. start() lays out the program directory and home through
 * prepareDirectories(), writes engine.ini, then launches under xcb in a process group of its own.
 * The finished handler records how the process ended, while standard error gathers as it arrives.
 * processTree() follows /proc parent links down from the recorded pid, and killProcessTree(), run
 * by the destructor, signals both that group and that tree, setting m_killing so crashed() ignores
 * its own kill.
 */
#include "browserprocess.h"

#include "controllocator.h"
#include "testserver.h"
#include "toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTest>

#include <signal.h>
#include <unistd.h>

namespace {

// How long killProcessTree waits for the killed process to be reaped; the number of standard error
// lines describe() shows.
constexpr int KillMs = 5000;
constexpr int StderrLinesShown = 25;

// An empty array when the file cannot be opened, as for a process gone since /proc was listed;
// parentOf then finds no ')' and answers -1.
QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent of a process from /proc/<pid>/stat, whose second field (the name) may hold blanks and
// parentheses.
qint64 parentOf(const QString &pid)
{
    // The last ')' ends the name even for "42 (a) b) S 7 …"; two bytes on come the state and then
    // the parent, so mid gives "S 7 …" and fields[1] is "7".
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

bool makePrivateDirectory(const QString &path)
{
    // Owner-only access (0700), as XDG_RUNTIME_DIR requires; false when creation or the permission
    // change fails.
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

BrowserProcess::BrowserProcess(QString binary, Placement placement)
    : m_binary(std::move(binary)), m_placement(placement)
{
    // Both handlers append; the finished one drains what is left before m_exited is set, so
    // describe() after the end also shows the last lines written.
    QObject::connect(&m_process, &QProcess::readyReadStandardError,
        [this] { m_standardError += m_process.readAllStandardError(); });
    QObject::connect(&m_process, &QProcess::finished, [this](int exitCode, QProcess::ExitStatus status) {
        m_standardError += m_process.readAllStandardError();
        m_exited = true;
        m_exitedBySignal = status == QProcess::CrashExit;
        m_exitCode = exitCode;
    });
}

BrowserProcess::~BrowserProcess()
{
    killProcessTree();
}

bool BrowserProcess::hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

QString BrowserProcess::frameTitleWith(const QString &caption)
{
    return QStringLiteral("Tarnwick Web Browser 1.00 - [") + caption + QLatin1Char(']');
}

QProcessEnvironment BrowserProcess::privateHomeEnvironment(const QString &home)
{
    // Only HOME and the four XDG variables are replaced; everything else, DISPLAY included, passes
    // through from this process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    return environment;
}

bool BrowserProcess::startAtHome(const TestServer &server)
{
    // The title wait runs only after a successful start, with EngineStartMs because the first page
    // waits for the engine to come up.
    return start(server.url(QStringLiteral("/page/home")), server.url(QStringLiteral("/page/search")))
        && waitForWindowTitle(frameTitleWith(QStringLiteral("home")), EngineStartMs);
}

bool BrowserProcess::start(const QUrl &homePage, const QUrl &searchPage)
{
    if (!prepareDirectories(homePage, searchPage))
        return false;

    QProcessEnvironment environment = privateHomeEnvironment(homeDirectory());
    // systemEnvironment() reads this process's current environment, which
    // TARNWICK_PROGRAM_TEST_MAIN may have set to offscreen; the program is forced onto X, where
    // xdotool drives it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    m_process.setProcessEnvironment(environment);
    m_process.setProgram(programPath());
    m_process.setArguments(m_arguments);
    m_process.setWorkingDirectory(programDirectory());
    // Standard output is thrown away; only standard error is kept for describe().
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A process group of its own, so that the engine processes can be ended with it.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_startedAt.start();
    m_process.start();
    // On failure m_pid stays 0, so the destructor's killProcessTree does nothing.
    if (!m_process.waitForStarted(ToolMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString());
        return false;
    }
    // Through setpgid(0, 0) this pid is also the process group's id, which killProcessTree signals
    // as -m_pid.
    m_pid = m_process.processId();
    return true;
}

QString BrowserProcess::programPath() const
{
    // For a copy, the file of the same name that prepareDirectories put into the program
    // directory.
    return m_placement == Placement::InPlace ? m_binary
                                             : m_programDir.filePath(QFileInfo(m_binary).fileName());
}

bool BrowserProcess::prepareDirectories(const QUrl &homePage, const QUrl &searchPage)
{
    // Both temporary directories are required even when InPlace or useHome leaves one unused.
    if (!m_programDir.isValid() || !m_homeDir.isValid()) {
        m_error = QStringLiteral("cannot create the temporary directories");
        return false;
    }
    // The program, and beside it the browser program that the command becomes, as they are installed; a
    // program of another name (a benchmark's bare view) alone.
    const QDir built = QFileInfo(m_binary).absoluteDir();
    QStringList names {QFileInfo(m_binary).fileName()};
    if (QFileInfo::exists(built.filePath(QStringLiteral("tarnwick-browser"))))
        names.append(QStringLiteral("tarnwick-browser"));
    // When the binary is tarnwick-browser itself the name appears twice; without this the second
    // QFile::copy would fail, since it does not overwrite an existing file.
    names.removeDuplicates();
    for (const QString &name : names) {
        const QString program = m_programDir.filePath(name);
        // With InPlace nothing is copied and the loop only builds paths.
        if (m_placement == Placement::Copy
            && (!QFile::copy(built.filePath(name), program)
                || !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))) {
            m_error = QStringLiteral("cannot copy the program %1 to %2").arg(built.filePath(name), program);
            return false;
        }
    }

    const QString home = homeDirectory();
    const QString configDir = home + QStringLiteral("/.config/tarnwick");
    // Making configDir also makes .config; the runtime directory gets its private permissions.
    if (!QDir().mkpath(configDir) || !QDir().mkpath(home + QStringLiteral("/.local/share"))
        || !QDir().mkpath(home + QStringLiteral("/.cache"))
        || !makePrivateDirectory(home + QStringLiteral("/runtime"))) {
        m_error = QStringLiteral("cannot create the directories of the home %1").arg(home);
        return false;
    }

    // QSaveFile writes aside and renames on commit, so a failed or short write never leaves a
    // partial engine.ini.
    QSaveFile settings(configDir + QStringLiteral("/engine.ini"));
    const QByteArray text
        = "[Engine]\nHomePage=" + homePage.toEncoded() + "\nSearchPage=" + searchPage.toEncoded() + "\n";
    if (!settings.open(QIODevice::WriteOnly) || settings.write(text) != text.size() || !settings.commit()) {
        m_error = QStringLiteral("cannot write %1").arg(settings.fileName());
        return false;
    }
    return true;
}

QString BrowserProcess::programDirectory() const
{
    return m_placement == Placement::InPlace ? QFileInfo(m_binary).absolutePath() : m_programDir.path();
}

BrowserProcess::OtherStart BrowserProcess::runAnotherStart(
    const QStringList &arguments, const QStringList &unset, int timeoutMs) const
{
    QProcessEnvironment environment = privateHomeEnvironment(homeDirectory());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The removal comes after HOME, the XDG variables and xcb are set, so `unset` can remove those
    // too.
    for (const QString &variable : unset)
        environment.remove(variable);
    QProcess other;
    other.setProcessEnvironment(environment);
    other.setWorkingDirectory(programDirectory());
    QElapsedTimer timer;
    timer.start();
    other.start(programPath(), arguments);
    OtherStart result;
    // A crash or a timeout leaves exitCode at -1; only a timed-out process is killed.
    if (other.waitForFinished(timeoutMs) && other.exitStatus() == QProcess::NormalExit)
        result.exitCode = other.exitCode();
    else
        other.kill();
    // The timer started before start(), so the time includes exec.
    result.elapsedMs = timer.elapsed();
    result.standardOutput = other.readAllStandardOutput();
    result.standardError = other.readAllStandardError();
    return result;
}

bool BrowserProcess::failed(const QString &what)
{
    m_error = what;
    return false;
}

std::optional<QString> BrowserProcess::runTool(const QString &program, const QStringList &arguments)
{
    const std::optional<QByteArray> output = runToolOutput(program, arguments, ToolMs);
    if (!output)
        return std::nullopt;
    // Trimming drops the tool's trailing newline, as after a printed window id.
    return QString::fromLocal8Bit(*output).trimmed();
}

bool BrowserProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool BrowserProcess::waitForExit(int timeoutMs)
{
    // qWaitFor runs the event loop, which is what lets the finished handler set m_exited at all.
    return QTest::qWaitFor([this] { return m_exited; }, timeoutMs);
}

bool BrowserProcess::crashed() const
{
    // m_killing keeps the SIGKILL of killProcessTree from counting as a crash.
    return m_exited && m_exitedBySignal && !m_killing;
}

QString BrowserProcess::standardError() const
{
    return QString::fromLocal8Bit(m_standardError);
}

QString BrowserProcess::describe() const
{
    QString state = QStringLiteral("running");
    // The signal case comes first because m_exitCode means nothing after a crash exit.
    if (m_exited && m_exitedBySignal)
        state = QStringLiteral("ended by a signal");
    else if (m_exited)
        state = QStringLiteral("ended with exit code %1").arg(m_exitCode);
    // With 100 lines, mid(75) keeps the last 25; with fewer, max with 0 keeps all of them.
    const QStringList lines = standardError().split(QLatin1Char('\n'));
    return QStringLiteral("window title \"%1\"; the program is %2; its last error lines:\n%3")
        .arg(windowTitle(), state,
            lines.mid(std::max<qsizetype>(0, lines.size() - StderrLinesShown)).join(u'\n'));
}

QList<qint64> BrowserProcess::processTree() const
{
    if (!isRunning())
        return {};
    // Parent to children, from one snapshot of /proc; entries that are not numbers (self, sys) are
    // skipped.
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (isProcess)
            children.insert(parentOf(entry), pid);
    }
    QList<qint64> tree {m_pid};
    // The list grows while it is walked, so children appended are visited in turn: 100 with child
    // 101 whose child is 102 gives [100, 101, 102].
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.values(tree.at(i));
    return tree;
}

void BrowserProcess::killProcessTree()
{
    // Zero when start() never got a process.
    if (m_pid <= 0)
        return;
    // Set before any signal, so the CrashExit that follows is not reported by crashed().
    m_killing = true;
    // Read before killing: once parents die their children are reparented and the links from m_pid
    // are lost.
    const QList<qint64> tree = processTree();
    // The group takes the engine processes whose parent has already gone; the tree those that left the group.
    ::kill(-pid_t(m_pid), SIGKILL);
    for (const qint64 pid : tree)
        ::kill(pid_t(pid), SIGKILL);
    // Waiting lets the finished handler run and reap the process; a timeout here is ignored.
    m_process.waitForFinished(KillMs);
}
