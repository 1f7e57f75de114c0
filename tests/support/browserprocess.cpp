#include "browserprocess.h"

#include "testserver.h"

#include "controllocator.h"
#include "toolrun.h"
#include "xcbatoms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMultiHash>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

constexpr int kToolMs = 10000;
// A menu shows once the program's window thread is free again, which under a sanitizer's build and a loaded
// machine can take as long as a page.
constexpr int kMenuMs = BrowserProcess::kPageMs;
constexpr int kKillMs = 5000;
constexpr int kStderrLinesShown = 25;

const QString kXdotool = QStringLiteral("xdotool");

// Runs a helper tool to its end and answers what it printed, or nothing when it failed.
std::optional<QString> runTool(const QString &program, const QStringList &arguments)
{
    const std::optional<QByteArray> output = runToolOutput(program, arguments, kToolMs);
    if (!output)
        return std::nullopt;
    return QString::fromLocal8Bit(*output).trimmed();
}

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent of a process from /proc/<pid>/stat, whose second field (the name) may hold blanks and
// parentheses.
qint64 parentOf(const QString &pid)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

qint64 residentKiBOf(qint64 pid)
{
    const QList<QByteArray> lines = readProcFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// What a window manager sends when the user clicks a window's close button.
bool sendDeleteWindow(xcb_window_t window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool sent = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atomNamed(connection, "WM_PROTOCOLS");
        message.data.data32[0] = atomNamed(connection, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        if (message.type != XCB_ATOM_NONE && message.data.data32[0] != XCB_ATOM_NONE) {
            const xcb_void_cookie_t cookie = xcb_send_event_checked(
                connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
            xcb_generic_error_t *error = xcb_request_check(connection, cookie);
            sent = !error;
            std::free(error);
        }
    }
    xcb_disconnect(connection);
    return sent;
}

// Where a window lies on the screen: its own area, or (`withFrame`) that of its top-level ancestor, the
// window manager's frame with the title bar. xdotool's getwindowgeometry adds the window's place inside that
// frame to its place on the screen, so the X server is asked here instead.
QRect placeOnScreen(xcb_window_t window, bool withFrame)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QRect found;
    while (!xcb_connection_has_error(connection) && withFrame) {
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        const bool topLevel = !tree || tree->parent == tree->root;
        if (!topLevel)
            window = tree->parent;
        std::free(tree);
        if (topLevel)
            break;
    }
    if (!xcb_connection_has_error(connection)) {
        xcb_get_geometry_reply_t *size
            = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        xcb_translate_coordinates_reply_t *place = size
            ? xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window, size->root, 0, 0), nullptr)
            : nullptr;
        if (place)
            found = QRect(place->dst_x, place->dst_y, size->width, size->height);
        std::free(place);
        std::free(size);
    }
    xcb_disconnect(connection);
    return found;
}

bool makePrivateDirectory(const QString &path)
{
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

BrowserProcess::BrowserProcess(QString binary, Placement placement)
    : m_binary(std::move(binary)), m_placement(placement)
{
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

QProcessEnvironment BrowserProcess::privateHomeEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    return environment;
}

bool BrowserProcess::start(const QUrl &homePage, const QUrl &searchPage)
{
    if (!prepareDirectories(homePage, searchPage))
        return false;

    QProcessEnvironment environment = privateHomeEnvironment(homeDirectory());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    m_process.setProcessEnvironment(environment);
    m_process.setProgram(programPath());
    m_process.setArguments(m_arguments);
    m_process.setWorkingDirectory(programDirectory());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A process group of its own, so that the engine processes can be ended with it.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_startedAt.start();
    m_process.start();
    if (!m_process.waitForStarted(kToolMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString());
        return false;
    }
    m_pid = m_process.processId();
    return true;
}

QString BrowserProcess::programPath() const
{
    return m_placement == Placement::InPlace ? m_binary
                                             : m_programDir.filePath(QFileInfo(m_binary).fileName());
}

bool BrowserProcess::prepareDirectories(const QUrl &homePage, const QUrl &searchPage)
{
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
    names.removeDuplicates();
    for (const QString &name : names) {
        const QString program = m_programDir.filePath(name);
        if (m_placement == Placement::Copy
            && (!QFile::copy(built.filePath(name), program)
                || !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))) {
            m_error = QStringLiteral("cannot copy the program %1 to %2").arg(built.filePath(name), program);
            return false;
        }
    }

    const QString home = homeDirectory();
    const QString configDir = home + QStringLiteral("/.config/tarnwick");
    if (!QDir().mkpath(configDir) || !QDir().mkpath(home + QStringLiteral("/.local/share"))
        || !QDir().mkpath(home + QStringLiteral("/.cache"))
        || !makePrivateDirectory(home + QStringLiteral("/runtime"))) {
        m_error = QStringLiteral("cannot create the directories of the home %1").arg(home);
        return false;
    }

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

bool BrowserProcess::waitForWindow(int timeoutMs)
{
    const auto found = [this] {
        if (!m_windowId.isEmpty() || !isRunning())
            return true;
        const auto windows = runTool(kXdotool,
            {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--pid"), QString::number(m_pid), QStringLiteral("--name"),
                QStringLiteral("^Tarnwick Web Browser")});
        if (windows)
            m_windowId = windows->section(QLatin1Char('\n'), 0, 0);
        return !m_windowId.isEmpty();
    };
    return QTest::qWaitFor(found, timeoutMs) && !m_windowId.isEmpty();
}

QString BrowserProcess::windowTitle() const
{
    if (m_windowId.isEmpty())
        return {};
    return runTool(kXdotool, {QStringLiteral("getwindowname"), m_windowId}).value_or(QString());
}

bool BrowserProcess::waitForWindowTitle(const QString &title, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    if (!waitForWindow(timeoutMs))
        return false;
    const int left = std::max<int>(0, timeoutMs - int(waited.elapsed()));
    // The title is read once per try: the caption may name the page and then say "Processing..." while it
    // still loads, and a second read would miss the moment the title was there.
    QString seen;
    return (QTest::qWaitFor(
                [&] {
                    seen = windowTitle();
                    return seen == title || !isRunning();
                },
                left)
               && seen == title)
        || failed(QStringLiteral("the window's title is \"%1\", not \"%2\"").arg(windowTitle(), title));
}

bool BrowserProcess::waitForWindowTitleContaining(const QString &text, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    if (!waitForWindow(timeoutMs))
        return false;
    const int left = std::max<int>(0, timeoutMs - int(waited.elapsed()));
    QString seen;
    return (QTest::qWaitFor(
                [&] {
                    seen = windowTitle();
                    return seen.contains(text) || !isRunning();
                },
                left)
               && seen.contains(text))
        || failed(QStringLiteral("the window's title \"%1\" does not hold \"%2\"").arg(windowTitle(), text));
}

QRect BrowserProcess::windowGeometry() const
{
    return screenGeometryOf(m_windowId);
}

QRect BrowserProcess::frameGeometry() const
{
    bool isNumber = false;
    const xcb_window_t window = m_windowId.toUInt(&isNumber);
    return isNumber ? placeOnScreen(window, true) : QRect();
}

bool BrowserProcess::isMaximized() const
{
    const auto state = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), m_windowId, QStringLiteral("_NET_WM_STATE")});
    return state.value_or(QString()).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))
        && state->contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

bool BrowserProcess::toggleMaximizedByTitleBar()
{
    const bool wasMaximized = isMaximized();
    const QRect frame = frameGeometry();
    const QRect window = windowGeometry();
    if (frame.top() >= window.top())
        return failed(QStringLiteral("the window has no title bar"));
    const QPoint title(window.center().x(), (frame.top() + window.top()) / 2);
    if (!runTool(kXdotool,
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(title.x()),
                QString::number(title.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                QStringLiteral("2"), QStringLiteral("1")}))
        return failed(QStringLiteral("cannot double-click the title bar"));
    const bool toggled
        = QTest::qWaitFor([&] { return isMaximized() != wasMaximized || !isRunning(); }, kPageMs)
        && isMaximized() != wasMaximized;
    return toggled
        || failed(QStringLiteral("the window stayed %1").arg(wasMaximized ? "maximised" : "restored"));
}

bool BrowserProcess::focusWindow()
{
    if (!waitForWindow())
        return failed(QStringLiteral("no frame window to give the keyboard to"));
    // With no window manager nobody gives the window the keyboard, so it is given here.
    if (runTool(kXdotool, {QStringLiteral("getwindowfocus")}) == m_windowId)
        return true;
    return runTool(kXdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_windowId})
        .has_value();
}

BrowserProcess::OtherStart BrowserProcess::runAnotherStart(
    const QStringList &arguments, const QStringList &unset, int timeoutMs) const
{
    QProcessEnvironment environment = privateHomeEnvironment(homeDirectory());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString &variable : unset)
        environment.remove(variable);
    QProcess other;
    other.setProcessEnvironment(environment);
    other.setWorkingDirectory(programDirectory());
    QElapsedTimer timer;
    timer.start();
    other.start(programPath(), arguments);
    OtherStart result;
    if (other.waitForFinished(timeoutMs) && other.exitStatus() == QProcess::NormalExit)
        result.exitCode = other.exitCode();
    else
        other.kill();
    result.elapsedMs = timer.elapsed();
    result.standardOutput = other.readAllStandardOutput();
    result.standardError = other.readAllStandardError();
    return result;
}

bool BrowserProcess::key(const QString &keys)
{
    return focusWindow() && keyWhereTheFocusIs(keys);
}

bool BrowserProcess::type(const QString &text)
{
    return focusWindow() && typeWhereTheFocusIs(text);
}

bool BrowserProcess::keyWhereTheFocusIs(const QString &keys)
{
    return runTool(kXdotool,
               QStringList {QStringLiteral("key")} + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
               .has_value()
        || failed(QStringLiteral("cannot press %1").arg(keys));
}

bool BrowserProcess::typeWhereTheFocusIs(const QString &text)
{
    return runTool(kXdotool,
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("--"),
                   text})
               .has_value()
        || failed(QStringLiteral("cannot type %1").arg(text));
}

bool BrowserProcess::chooseMenuItem(const QString &menuKey, const QString &itemKey)
{
    if (!openMenu(menuKey))
        return false;
    // The open menu holds the keyboard; focusing the frame again could close it.
    if (!runTool(kXdotool, {QStringLiteral("key"), itemKey}).has_value())
        return failed(QStringLiteral("cannot press %1 in the menu").arg(itemKey));
    return QTest::qWaitFor([this] { return !hasMenuOpen(); }, kMenuMs)
        || failed(QStringLiteral("the menu of %1 stayed open after %2").arg(menuKey, itemKey));
}

bool BrowserProcess::openMenu(const QString &menuKey)
{
    return key(menuKey)
        && (QTest::qWaitFor([this] { return hasMenuOpen(); }, kMenuMs)
            || failed(QStringLiteral("no menu showed on %1").arg(menuKey)));
}

bool BrowserProcess::failed(const QString &what)
{
    m_error = what;
    return false;
}

bool BrowserProcess::hasMenuOpen() const
{
    // An open menu is the program's only other window on screen: the pointer is parked where no tool tip
    // shows, and a menu's window type is not always set.
    return !otherWindows().isEmpty();
}

QStringList BrowserProcess::otherWindows() const
{
    const auto windows = runTool(kXdotool,
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(m_pid)});
    if (!windows)
        return {};
    QStringList ids = windows->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ids.removeAll(m_windowId);
    return ids;
}

QRect BrowserProcess::screenGeometryOf(const QString &windowId)
{
    bool isNumber = false;
    const xcb_window_t window = windowId.toUInt(&isNumber);
    return isNumber ? placeOnScreen(window, false) : QRect();
}

QString BrowserProcess::windowTitleOf(const QString &windowId)
{
    return runTool(kXdotool, {QStringLiteral("getwindowname"), windowId}).value_or(QString());
}

bool BrowserProcess::closeWindow()
{
    bool isNumber = false;
    const xcb_window_t window = m_windowId.toUInt(&isNumber);
    return waitForWindow() && isNumber && sendDeleteWindow(window);
}

bool BrowserProcess::closeWindowWithId(const QString &windowId)
{
    bool isNumber = false;
    const xcb_window_t window = windowId.toUInt(&isNumber);
    return isNumber && sendDeleteWindow(window);
}

bool BrowserProcess::clickAt(const QPoint &pointInWindow)
{
    const QRect window = windowGeometry();
    if (window.isEmpty())
        return false;
    // The pointer is parked at the window's bottom right afterwards, so no tool tip covers what comes next.
    return clickOnScreen(window.topLeft() + pointInWindow, window.bottomRight() - QPoint(2, 2));
}

bool BrowserProcess::clickOnScreen(const QPoint &target, const QPoint &parked)
{
    return runTool(kXdotool,
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(target.x()),
            QString::number(target.y()), QStringLiteral("click"), QStringLiteral("1"),
            QStringLiteral("mousemove"), QString::number(parked.x()), QString::number(parked.y())})
        .has_value();
}

bool BrowserProcess::clickWidget(const QString &objectName)
{
    const QRect place = widgetRect(objectName);
    if (place.isEmpty())
        return failed(QStringLiteral("no place for the widget %1").arg(objectName));
    return clickAt(place.center()) || failed(QStringLiteral("cannot click the widget %1").arg(objectName));
}

bool BrowserProcess::clickToolbarButton(const QString &toolTip)
{
    const QRect place = toolbarButtonRect(toolTip);
    if (place.isEmpty())
        return failed(QStringLiteral("no place for the toolbar button %1").arg(toolTip));
    return clickAt(place.center())
        || failed(QStringLiteral("cannot click the toolbar button %1").arg(toolTip));
}

bool BrowserProcess::enterAddress(const QString &address)
{
    return clickWidget(QStringLiteral("cboAddress")) && key(QStringLiteral("ctrl+a")) && type(address)
        && key(QStringLiteral("Return"));
}

QRect BrowserProcess::widgetRect(const QString &objectName)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !waitForWindow())
        return {};
    if (!m_locator)
        m_locator = std::make_unique<ControlLocator>();
    return m_locator->widgetRect(objectName, windowGeometry().size());
}

QRect BrowserProcess::toolbarButtonRect(const QString &toolTip)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !waitForWindow())
        return {};
    if (!m_locator)
        m_locator = std::make_unique<ControlLocator>();
    return m_locator->toolbarButtonRect(toolTip, windowGeometry().size());
}

QString BrowserProcess::screenshot(const QString &name)
{
    const QString directory = QStringLiteral(TARNWICK_ARTIFACTS_DIR);
    const QString path = directory + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QDir().mkpath(directory))
        return {};
    // The engine paints a moment after the title changes: capture until the screen holds still for three
    // captures in a row (or a few seconds have passed), so the picture shows what the user sees.
    constexpr int SettleLimitMs = 5000;
    QElapsedTimer settling;
    settling.start();
    QImage previous;
    int stillCaptures = 0;
    while (true) {
        if (!runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}))
            return {};
        const QImage current(path);
        stillCaptures = !current.isNull() && current == previous ? stillCaptures + 1 : 0;
        if (stillCaptures >= 2 || settling.elapsed() > SettleLimitMs)
            return path;
        previous = current;
    }
}

bool BrowserProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool BrowserProcess::waitForExit(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_exited; }, timeoutMs);
}

bool BrowserProcess::crashed() const
{
    return m_exited && m_exitedBySignal && !m_killing;
}

QString BrowserProcess::standardError() const
{
    return QString::fromLocal8Bit(m_standardError);
}

QString BrowserProcess::describe() const
{
    QString state = QStringLiteral("running");
    if (m_exited && m_exitedBySignal)
        state = QStringLiteral("ended by a signal");
    else if (m_exited)
        state = QStringLiteral("ended with exit code %1").arg(m_exitCode);
    const QStringList lines = standardError().split(QLatin1Char('\n'));
    return QStringLiteral("window title \"%1\"; the program is %2; its last error lines:\n%3")
        .arg(windowTitle(), state,
            lines.mid(std::max<qsizetype>(0, lines.size() - kStderrLinesShown)).join(u'\n'));
}

QList<qint64> BrowserProcess::processTree() const
{
    if (!isRunning())
        return {};
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (isProcess)
            children.insert(parentOf(entry), pid);
    }
    QList<qint64> tree {m_pid};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.values(tree.at(i));
    return tree;
}

qint64 BrowserProcess::residentMemoryKiB() const
{
    qint64 total = 0;
    const QList<qint64> tree = processTree();
    for (const qint64 pid : tree)
        total += residentKiBOf(pid);
    return total;
}

void BrowserProcess::killProcessTree()
{
    if (m_pid <= 0)
        return;
    m_killing = true;
    const QList<qint64> tree = processTree();
    // The group takes the engine processes whose parent has already gone; the tree those that left the group.
    ::kill(-pid_t(m_pid), SIGKILL);
    for (const qint64 pid : tree)
        ::kill(pid_t(pid), SIGKILL);
    m_process.waitForFinished(kKillMs);
}

QString BrowserProcess::frameTitleWith(const QString &caption)
{
    return QStringLiteral("Tarnwick Web Browser 1.00 - [") + caption + QLatin1Char(']');
}

bool BrowserProcess::startAtHome(const TestServer &server)
{
    return start(server.url(QStringLiteral("/page/home")), server.url(QStringLiteral("/page/search")))
        && waitForWindowTitle(frameTitleWith(QStringLiteral("home")), kEngineStartMs);
}

QString BrowserProcess::waitForOtherWindow(const QString &title, const QStringList &known, int timeoutMs)
{
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            if (!isRunning())
                return true;
            // Without --all, xdotool takes a window meeting any one criterion: every window of the program
            // (a menu still closing) would do.
            const auto windows = runTool(kXdotool,
                {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(m_pid), QStringLiteral("--name"), title});
            const QStringList ids = windows.value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                if (id != m_windowId && !known.contains(id))
                    found = id;
            }
            return !found.isEmpty();
        },
        timeoutMs);
    if (found.isEmpty())
        failed(QStringLiteral("no window titled %1 showed").arg(title));
    return found;
}

bool BrowserProcess::keyInto(const QString &windowId, const QString &keys)
{
    return runTool(kXdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}).has_value()
        && runTool(
            kXdotool, QStringList {QStringLiteral("key")} + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
               .has_value();
}

bool BrowserProcess::typeInto(const QString &windowId, const QString &text)
{
    return runTool(kXdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}).has_value()
        && runTool(kXdotool,
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("--"),
                text})
               .has_value();
}

bool BrowserProcess::answerQuestion(const QString &windowId, const QString &keys)
{
    constexpr int AnswerMs = 1500;
    const bool answered = QTest::qWaitFor(
        [&] {
            return keyInto(windowId, keys)
                && QTest::qWaitFor([&] { return !otherWindows().contains(windowId); }, AnswerMs);
        },
        kPageMs);
    return answered || failed(QStringLiteral("the question %1 took no %2").arg(windowId, keys));
}

bool BrowserProcess::typeIntoOnceItTakesTyping(const QString &windowId, const QString &text)
{
    // Wider than a blinking text cursor by far, and no file's name.
    const QString probe = QStringLiteral("xxxxxxxxxxxx");
    constexpr qint64 ProbeShownPixels = 60;
    constexpr int ProbeMs = 2000;
    QTemporaryDir scratch;
    const QString picturePath = scratch.filePath(QStringLiteral("window.png"));
    const auto picture = [&] {
        return runTool(QStringLiteral("import"), {QStringLiteral("-window"), windowId, picturePath})
            ? QImage(picturePath)
            : QImage();
    };
    const bool takesTyping = QTest::qWaitFor(
        [&] {
            const QImage before = picture();
            if (before.isNull() || !typeInto(windowId, probe))
                return false;
            return QTest::qWaitFor(
                [&] {
                    const QImage now = picture();
                    return !now.isNull() && differingPixels(before, now, before.rect()) > ProbeShownPixels;
                },
                ProbeMs);
        },
        kPageMs);
    if (!takesTyping)
        return failed(QStringLiteral("the window %1 never showed what was typed into it").arg(windowId));
    return keyInto(windowId, QStringLiteral("ctrl+a")) && typeInto(windowId, text);
}

qint64 BrowserProcess::differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    const QRect compared = area & a.rect() & b.rect();
    qint64 differing = 0;
    for (int y = compared.top(); y <= compared.bottom(); ++y) {
        for (int x = compared.left(); x <= compared.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

bool BrowserProcess::chooseMenuItemOpeningAWindow(const QString &menuKey, const QString &itemKey)
{
    return openMenu(menuKey)
        && (runTool(kXdotool, {QStringLiteral("key"), itemKey}).has_value()
            || failed(QStringLiteral("cannot press %1 in the menu").arg(itemKey)));
}
