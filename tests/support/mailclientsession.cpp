/*
 * Runs desktop mail clients for tests inside a private home directory. The set-up methods write
 * the files each client reads when it starts: the mailto handler choice, Claws Mail's folder list
 * and account, and Thunderbird's profiles and preferences. The bus methods start a session bus
 * whose address environment() then passes to every process started afterwards, so the bus must
 * come before any client that needs it. Claws Mail runs as m_claws; its standard output collects
 * in m_clawsOutput, and waitForClawsMailLine searches it from the m_clawsOutputRead mark onwards.
 * Each failure leaves its reason in m_error.
 */
#include "mailclientsession.h"
#include "browserprocess.h"
#include "clawsmailfolders.h"
#include "desktopwindows.h"
#include "sessionbus.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {

// ToolMs bounds starting a tool or waiting for a short one to finish; EndMs bounds waiting for a
// killed process to exit.
constexpr int ToolMs = 30000;
constexpr int EndMs = 10000;

const QByteArray ClawsAccount = "[Account: 1]\naccount_name=Local\nis_default=1\nname=Test User\n"
                                "address=test@example.invalid\nprotocol=4\n";

// An unreadable file, for example for a process that has already gone, gives an empty array.
QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

MailClientSession::MailClientSession(QString home) : m_home(std::move(home))
{
    // Output is appended as it arrives, so lines printed between two waits are kept for
    // waitForClawsMailLine.
    QObject::connect(&m_claws, &QProcess::readyReadStandardOutput, &m_claws,
        [this] { m_clawsOutput += m_claws.readAllStandardOutput(); });
}

MailClientSession::~MailClientSession()
{
    // Without their bus, Evolution's data services end by themselves; whatever is left is ended here.
    for (QProcess *process : {&m_bus, &m_claws}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(EndMs);
        }
    }
    // Then ends the processes still running with this home, allowing EndMs.
    endProcessesWithHome(m_home, EndMs);
}

QProcessEnvironment MailClientSession::environment() const
{
    QProcessEnvironment environment = BrowserProcess::privateHomeEnvironment(m_home);
    // Until a bus has been started, the bus address stays whatever privateHomeEnvironment gives.
    if (!m_busAddress.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    return environment;
}

bool MailClientSession::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Parent directories are made first; WriteOnly replaces any earlier contents, and a short
    // write counts as a failure.
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size()) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool MailClientSession::chooseClient(const QString &desktopFile)
{
    // Writes a whole mimeapps.list holding only this entry, so any earlier choices in that file
    // are lost.
    return writeFile(m_home + QStringLiteral("/.config/mimeapps.list"),
        "[Default Applications]\nx-scheme-handler/mailto=" + desktopFile.toUtf8() + "\n");
}

bool MailClientSession::setUpClawsMail()
{
    if (!writeFile(m_home + QStringLiteral("/.claws-mail/folderlist.xml"), ClawsMailFolderList)
        || !writeFile(m_home + QStringLiteral("/.claws-mail/accountrc"), ClawsAccount))
        return false;
    // mkpath also succeeds when a folder already exists, so a second set-up does not fail here.
    for (const char *folder : {"inbox", "sent", "queue", "draft", "trash"}) {
        if (!QDir().mkpath(m_home + QStringLiteral("/Mail/") + QLatin1String(folder))) {
            m_error = QStringLiteral("cannot create the mail folders in %1").arg(m_home);
            return false;
        }
    }
    return true;
}

bool MailClientSession::clawsMailAnswers() const
{
    // The socket name is the hex MD5 of the encoded path of the .claws-mail directory, placed
    // under runtime/claws-mail in the home.
    const QByteArray digest = QCryptographicHash::hash(
        QFile::encodeName(m_home + QStringLiteral("/.claws-mail")), QCryptographicHash::Md5)
                                  .toHex();
    QLocalSocket socket;
    socket.connectToServer(m_home + QStringLiteral("/runtime/claws-mail/") + QString::fromLatin1(digest));
    // Connecting: Claws Mail is there but too busy to take the connection yet.
    const bool answers = socket.state() != QLocalSocket::UnconnectedState;
    // abort() closes at once, without waiting for the connection to finish.
    socket.abort();
    return answers;
}

bool MailClientSession::startClawsMail()
{
    // The runtime directory gets owner-only permissions, which XDG runtime directories require.
    if (!QDir().mkpath(m_home + QStringLiteral("/runtime"))
        || !QFile::setPermissions(
            m_home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("cannot create the runtime directory");
        return false;
    }
    m_claws.setProcessEnvironment(environment());
    m_claws.setWorkingDirectory(m_home);
    // Standard error is discarded; only standard output is read.
    m_claws.setStandardErrorFile(QProcess::nullDevice());
    m_claws.start(QStringLiteral("claws-mail"), {});
    if (!m_claws.waitForStarted(ToolMs)) {
        m_error = QStringLiteral("cannot start claws-mail: ") + m_claws.errorString();
        return false;
    }
    // The wait also ends if the process exits; the second clawsMailAnswers() tells an exit or a
    // timeout apart from a real answer.
    if (!QTest::qWaitFor(
            [this] { return m_claws.state() != QProcess::Running || clawsMailAnswers(); }, ClientStartMs)
        || !clawsMailAnswers()) {
        m_error = QStringLiteral("Claws Mail did not come up: ") + QString::fromLocal8Bit(m_clawsOutput);
        return false;
    }
    // Its main window comes up a moment after its socket answers, and takes the keyboard as it does.
    if (!QTest::qWaitFor(
            [this] { return DesktopWindows::showsInFront(m_claws.processId()); }, ClientStartMs)) {
        m_error = QStringLiteral("Claws Mail's window did not come up");
        return false;
    }
    // Only what it prints from now on counts.
    m_clawsOutput += m_claws.readAllStandardOutput();
    m_clawsOutputRead = m_clawsOutput.size();
    return true;
}

bool MailClientSession::waitForClawsMailLine(const QString &line, int timeoutMs)
{
    // With the newline added, a match must end where a line ends: waiting for "abc" does not match
    // "abcd\n".
    const QByteArray wanted = line.toUtf8() + '\n';
    qsizetype found = -1;
    (void)QTest::qWaitFor(
        [&] {
            found = m_clawsOutput.indexOf(wanted, m_clawsOutputRead);
            return found >= 0;
        },
        timeoutMs);
    if (found < 0)
        return false;
    // Moving past the match means one printed line satisfies only one wait; a second wait for the
    // same text needs a second print.
    m_clawsOutputRead = found + wanted.size();
    return true;
}

QString MailClientSession::thunderbirdInstallHash()
{
    // The result is cached for the whole test process, across sessions; a failed attempt leaves it
    // empty, so a later call tries again.
    static QString known;
    if (!known.isEmpty())
        return known;
    QTemporaryDir scratch;
    QProcess thunderbird;
    QProcessEnvironment environment = BrowserProcess::privateHomeEnvironment(scratch.path());
    // This headless start runs with no session bus address.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    thunderbird.setProcessEnvironment(environment);
    thunderbird.setStandardOutputFile(QProcess::nullDevice());
    thunderbird.setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own, so that its helper processes end with it.
    thunderbird.setChildProcessModifier([] { ::setpgid(0, 0); });
    thunderbird.start(QStringLiteral("thunderbird"), {QStringLiteral("--headless")});
    if (!scratch.isValid() || !thunderbird.waitForStarted(ToolMs)) {
        m_error = QStringLiteral("cannot start thunderbird: ") + thunderbird.errorString();
        return {};
    }
    const QString profiles = scratch.filePath(QStringLiteral(".thunderbird/profiles.ini"));
    // Returns the text between "[Install" and "]" in the first such section header, so
    // "[InstallABC]" gives "ABC"; it is empty while the file or that section is missing.
    const auto installSection = [&] {
        QFile file(profiles);
        const QList<QByteArray> lines
            = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
        for (const QByteArray &line : lines) {
            if (line.startsWith("[Install") && line.trimmed().endsWith(']'))
                return QString::fromLatin1(line.trimmed().mid(8).chopped(1));
        }
        return QString();
    };
    (void)QTest::qWaitFor([&] { return !installSection().isEmpty(); }, ClientStartMs);
    known = installSection();
    ::kill(-pid_t(thunderbird.processId()), SIGKILL);
    thunderbird.waitForFinished(EndMs);
    if (known.isEmpty())
        m_error = QStringLiteral("Thunderbird did not name its install in %1").arg(profiles);
    return known;
}

QString MailClientSession::thunderbirdProfile() const
{
    return m_home + QStringLiteral("/.thunderbird/test.default");
}

bool MailClientSession::setUpThunderbird()
{
    const QString hash = thunderbirdInstallHash();
    if (hash.isEmpty())
        return false;
    // The same Default and Locked lines go into both the Install section of profiles.ini and
    // installs.ini.
    const QByteArray install = "Default=test.default\nLocked=1\n";
    // An absolute path, written as server1's directory in user.js.
    const QByteArray localFolders = QFile::encodeName(thunderbirdProfile()) + "/Mail/Local Folders";
    const QByteArray preferences = "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
                                   "user_pref(\"mail.accountmanager.localfoldersserver\", \"server1\");\n"
                                   "user_pref(\"mail.account.account1.server\", \"server1\");\n"
                                   "user_pref(\"mail.server.server1.type\", \"none\");\n"
                                   "user_pref(\"mail.server.server1.hostname\", \"Local Folders\");\n"
                                   "user_pref(\"mail.server.server1.name\", \"Local Folders\");\n"
                                   "user_pref(\"mail.server.server1.userName\", \"nobody\");\n"
                                   "user_pref(\"mail.server.server1.directory\", \""
        + localFolders
        + "\");\n"
          "user_pref(\"mail.provider.suppress_dialog_on_startup\", true);\n"
          "user_pref(\"mailnews.start_page.enabled\", false);\n"
          "user_pref(\"mail.shell.checkDefaultClient\", false);\n"
          "user_pref(\"mail.rights.override\", true);\n"
          "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
          "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n";
    // The && chain stops at the first file that fails, leaving m_error naming that file.
    return writeFile(m_home + QStringLiteral("/.thunderbird/profiles.ini"),
               "[Profile0]\nName=test\nIsRelative=1\nPath=test.default\nDefault=1\n\n[Install"
                   + hash.toLatin1() + "]\n" + install + "\n[General]\nStartWithLastProfile=1\nVersion=2\n")
        && writeFile(
            m_home + QStringLiteral("/.thunderbird/installs.ini"), "[" + hash.toLatin1() + "]\n" + install)
        && writeFile(thunderbirdProfile() + QStringLiteral("/user.js"), preferences);
}

bool MailClientSession::startSessionBus()
{
    // An empty address counts as a failure, with the reason left in m_error.
    m_busAddress = ::startSessionBus(m_bus, m_home, environment(), ToolMs, m_error);
    return !m_busAddress.isEmpty();
}

bool MailClientSession::startSessionBusForEvolution()
{
    if (!startSessionBus())
        return false;

    QProcess settings;
    // environment() now holds the new bus address, so gsettings runs against this session's bus.
    settings.setProcessEnvironment(environment());
    settings.setProcessChannelMode(QProcess::MergedChannels);
    settings.start(QStringLiteral("gsettings"),
        {QStringLiteral("set"), QStringLiteral("org.gnome.evolution.mail"),
            QStringLiteral("show-startup-wizard"), QStringLiteral("false")});
    if (!settings.waitForFinished(ToolMs) || settings.exitStatus() != QProcess::NormalExit
        || settings.exitCode() != 0) {
        m_error = QStringLiteral("gsettings failed: ") + QString::fromLocal8Bit(settings.readAll());
        return false;
    }
    return true;
}

QList<qint64> MailClientSession::processesOf(const QString &program) const
{
    QList<qint64> found;
    const QList<qint64> processes = processesWithHome(m_home);
    for (const qint64 pid : processes) {
        // comm holds the kernel's short name, cut to 15 characters and ended by a newline that
        // trimmed() removes, so a longer program name never matches.
        if (readProcFile(pid, "comm").trimmed() == program.toUtf8())
            found.append(pid);
    }
    return found;
}

// Records whether the variable was set and its old value before overwriting it, for the destructor
// to restore.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const QByteArray &value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
{
    qputenv(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    // A variable that was set but empty is restored as set, not removed.
    if (m_wasSet)
        qputenv(m_name, m_previous);
    else
        qunsetenv(m_name);
}
