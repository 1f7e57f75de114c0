/*
 * Implements the four mail seams on Linux. Processes go through runProgram, QProcess and the /proc
 * files. The environment goes through Qt, files through QFileInfo and readlink, and channels
 * through local sockets, the session bus and X11 windows. Every wait, whether for a program, a
 * pause or a bus answer, is a MailWait tied to the shared MailWaitCancel, so one cancel ends all
 * of them. Bus calls go out asynchronously through awaitReply, which turns the outcome of the wait
 * into either the bus reply or an empty message.
 */
#include "components/mail/qtmailsystem.h"

#include "components/desktop/xcbreply.h"
#include "components/desktop/xcbwindows.h"
#include "components/mail/mailprogramrun.h"
#include "components/mail/mailwait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include <unistd.h>

namespace {

// Time limit for the short NameHasOwner question to the bus daemon.
constexpr int BusQuestionMs = 2000;

// Sends the call and runs events until its answer arrives, the limit passes or a cancel comes.
// outcome says which of these happened, and only a finished wait yields the reply.
QDBusMessage awaitReply(QDBusConnection &bus, const QDBusMessage &call, int limitMs,
    const MailWaitCancel &cancel, MailWait::Outcome &outcome)
{
    // The bus gives up a little later than the wait, so that a late answer counts as a time-out.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, limitMs + 1000));
    MailWait wait(limitMs, &cancel);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &watcher, [&wait] { wait.finish(); });
    // An answer that arrived before the connection was made would never signal, so an already
    // finished call ends the wait at once.
    if (watcher.isFinished())
        wait.finish();
    outcome = wait.exec();
    // A default QDBusMessage has the InvalidMessage type, which callers that test for ReplyMessage
    // read as no answer.
    return outcome == MailWait::Finished ? watcher.reply() : QDBusMessage();
}

} // namespace

ProgramRun QtMailProcessRunner::run(const QString &program, const QStringList &arguments, int limitMs)
{
    // Uses the shared cancel, so cancelWaits() also gives up a program run that is under way.
    return runProgram(program, arguments, limitMs, &m_cancel);
}

qint64 QtMailProcessRunner::startDetached(const QString &program, const QStringList &arguments)
{
    // The QProcess only sets up and launches the program; startDetached leaves the started program
    // independent of this object, which goes away on return.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Not wherever the browser happens to run from, which may go away before the client does.
    process.setWorkingDirectory(QDir::homePath());
    qint64 processId = 0;
    // Returns 0 when the program cannot be started.
    return process.startDetached(&processId) ? processId : 0;
}

bool QtMailProcessRunner::isRunning(qint64 processId)
{
    // A pid of 0 or below, or a missing /proc entry, means not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (processId <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the name may hold blanks and parentheses. A process that has ended but that
    // nobody has reaped yet stays behind as a zombie.
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    // In "42 (a) b) S 1 …" the last ')' ends the name, and the state letter stands two places
    // after it, here 'S'. A text too short for that counts as gone ('X').
    const char state = nameEnd >= 0 && nameEnd + 2 < text.size() ? text.at(nameEnd + 2) : 'X';
    return state != 'Z' && state != 'X';
}

bool QtMailProcessRunner::pause(int ms)
{
    MailWait wait(ms, &m_cancel);
    // Running out the time is the normal end of a pause, so only an interruption returns false.
    return wait.exec() != MailWait::Interrupted;
}

QString QtMailProcessRunner::programOf(qint64 processId)
{
    if (processId <= 0)
        return {};
    // The file itself can be seen only for one's own processes; the name it was started by, for any.
    const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(processId)).symLinkTarget();
    if (!executable.isEmpty())
        return executable;
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(processId));
    if (!commandLine.open(QIODevice::ReadOnly))
        return {};
    // cmdline holds the arguments separated by NUL bytes; the first one is the name the program
    // was started by.
    return QFile::decodeName(commandLine.readAll().split('\0').value(0));
}

bool QtMailProcessRunner::hasFileOpenIn(qint64 processId, const QString &directory)
{
    // The kernel names open files by their real paths.
    const QString real = QFileInfo(directory).canonicalFilePath();
    if (processId <= 0 || real.isEmpty())
        return false;
    // The trailing slash keeps a directory "/p/abc" from matching files under "/p/abcd".
    const QString prefix = real + QLatin1Char('/');
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(processId);
    const QStringList entries
        = QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // Each fd entry is a link to the open file's real path.
        if (QFileInfo(descriptors + QLatin1Char('/') + entry).symLinkTarget().startsWith(prefix))
            return true;
    }
    return false;
}

QString QtMailEnvironment::variable(const QString &name) const
{
    // An unset variable and an empty one both give an empty text.
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString QtMailEnvironment::findProgram(const QString &name) const
{
    // Searches the directories of PATH and returns an empty text when nothing is found.
    return QStandardPaths::findExecutable(name);
}

std::optional<QByteArray> QtMailClientFiles::read(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool QtMailClientFiles::isDirectory(const QString &path) const
{
    return QFileInfo(path).isDir();
}

QString QtMailClientFiles::linkTarget(const QString &path) const
{
    // The link's own text: Thunderbird's lock points at "host:+pid", which is no path at all.
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof(target));
    // readlink does not end the text with a NUL, so only length bytes are taken. A missing path,
    // or one that is not a link, gives -1 and an empty text.
    return length > 0 ? QFile::decodeName(QByteArray(target, length)) : QString();
}

QString QtMailClientFiles::stamp(const QString &path) const
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // A 312-byte file gives "312@" followed by its modification time in milliseconds. An existing
    // empty file still gets a non-empty stamp, so it differs from a missing one.
    return QStringLiteral("%1@%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

bool QtMailClientChannels::localSocketAnswers(const QString &path)
{
    // A local connection is made or refused at once. A listener too busy to take it now (its queue is full)
    // is there all the same: the socket stays connecting.
    QLocalSocket socket;
    socket.connectToServer(path);
    // Connected and still connecting both count as a listener; only an immediate refusal leaves
    // the socket unconnected.
    const bool answers = socket.state() != QLocalSocket::UnconnectedState;
    // abort() drops the connection at once without waiting for anything to be written.
    socket.abort();
    return answers;
}

bool QtMailClientChannels::hasSessionBus()
{
    return QDBusConnection::sessionBus().isConnected();
}

bool QtMailClientChannels::busNameHasOwner(const QString &name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    // NameHasOwner takes the bus name and answers with one boolean.
    call << name;
    MailWait::Outcome outcome;
    const QDBusMessage reply = awaitReply(bus, call, BusQuestionMs, m_cancel, outcome);
    // A time-out, a cancel and an error all give false, because the reply is then not a
    // ReplyMessage.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

BusReply QtMailClientChannels::activateAction(const QString &service, const QString &objectPath,
    const QString &action, const QVariant &parameter, int limitMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {BusReply::Failed, QStringLiteral("there is no session bus")};
    // The registration runs once, on the first activation, so that the list of variants can be
    // sent as an array of variants.
    static const QMetaType registered = qDBusRegisterMetaType<QList<QDBusVariant>>();
    Q_UNUSED(registered);

    QDBusMessage call = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.gtk.Actions"), QStringLiteral("Activate"));
    // Activate takes the action's name, its parameters as an array of variants (here the one
    // parameter) and an empty platform-data dictionary.
    call << action << QVariant::fromValue(QList<QDBusVariant> {QDBusVariant(parameter)}) << QVariantMap();
    MailWait::Outcome outcome;
    const QDBusMessage reply = awaitReply(bus, call, limitMs, m_cancel, outcome);
    // The outcome is checked before the reply, since a time-out or a cancel leaves no reply to
    // read.
    if (outcome == MailWait::TimedOut)
        return {BusReply::TimedOut, {}};
    if (outcome == MailWait::Interrupted)
        return {BusReply::Interrupted, {}};
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {BusReply::Failed, reply.errorMessage()};
    return {BusReply::Answered, {}};
}

namespace {

using XcbReply::answer;
using XcbWindows::isViewable;

qint64 processOf(xcb_connection_t *c, xcb_window_t window, xcb_atom_t pidAtom)
{
    // A window without a _NET_WM_PID cardinal gives 0.
    return XcbWindows::propertyValue(c, window, pidAtom, XCB_ATOM_CARDINAL).value_or(0);
}

QList<xcb_window_t> childrenOf(xcb_connection_t *c, xcb_window_t window)
{
    // A failed query gives no tree, and so no children.
    const auto tree = answer(xcb_query_tree_reply, c, xcb_query_tree(c, window));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    return QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

} // namespace

bool QtMailClientChannels::showsWindow(qint64 processId)
{
    xcb_connection_t *c = XcbWindows::connection();
    // Without an X11 connection nothing can be seen, so true keeps callers from waiting.
    if (!c)
        return true;
    const xcb_atom_t pidAtom = XcbWindows::knownAtom(c, "_NET_WM_PID");
    // Without the atom no window can name its process, so none counts as shown.
    if (pidAtom == XCB_ATOM_NONE)
        return false;
    // The program's windows are children of the root, or of the frames a window manager puts around them.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QList<xcb_window_t> topLevels = childrenOf(c, screen->root);
    for (const xcb_window_t topLevel : topLevels) {
        if (!isViewable(c, topLevel))
            continue;
        // Both the top-level window and its direct children are checked, since a window manager's
        // frame holds the program's window one level down.
        QList<xcb_window_t> candidates {topLevel};
        candidates += childrenOf(c, topLevel);
        for (const xcb_window_t window : std::as_const(candidates)) {
            // The matching window must itself be viewable, as well as the top level above it.
            if (processOf(c, window, pidAtom) == processId && isViewable(c, window))
                return true;
        }
    }
    return false;
}
