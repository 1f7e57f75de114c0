// What the program shows on the screen: its windows, their titles and places, and pictures of the screen.

#include "browserprocess.h"

#include "xwindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <algorithm>

// Searches once per try for the visible window of the browser's process whose name begins with the
// application's title, keeping the first id xdotool lists. Once an id is stored it is never
// searched for again. A stopped process also ends the wait, so the check after qWaitFor is what
// tells success from a process that ended first.
bool BrowserProcess::waitForWindow(int timeoutMs)
{
    const auto found = [this] {
        if (!m_windowId.isEmpty() || !isRunning())
            return true;
        const auto windows = runTool(Xdotool,
            {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--pid"), QString::number(m_pid), QStringLiteral("--name"),
                QStringLiteral("^Tarnwick Web Browser")});
        // A failed search leaves the id empty, and the next try searches again.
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
    return runTool(Xdotool, {QStringLiteral("getwindowname"), m_windowId}).value_or(QString());
}

bool BrowserProcess::waitForWindowTitle(const QString &title, int timeoutMs)
{
    return waitForTitleThat([&](const QString &seen) { return seen == title; }, timeoutMs,
        [&] { return QStringLiteral("the window's title is \"%1\", not \"%2\"").arg(windowTitle(), title); });
}

bool BrowserProcess::waitForWindowTitleContaining(const QString &text, int timeoutMs)
{
    return waitForTitleThat([&](const QString &seen) { return seen.contains(text); }, timeoutMs,
        [&] {
            return QStringLiteral("the window's title \"%1\" does not hold \"%2\"").arg(windowTitle(), text);
        });
}

// Finding the window and reading the title share one deadline. For example, a 5000 ms timeout with
// 1200 ms spent finding the window leaves 3800 ms for the title. The failure text is built only
// when the wait fails, so it names the title read at that moment.
bool BrowserProcess::waitForTitleThat(const std::function<bool(const QString &)> &wanted, int timeoutMs,
    const std::function<QString()> &failure)
{
    QElapsedTimer waited;
    waited.start();
    if (!waitForWindow(timeoutMs))
        return false;
    // std::max keeps the remainder at zero, not negative, when finding the window used up the
    // whole timeout.
    const int left = std::max<int>(0, timeoutMs - int(waited.elapsed()));
    // The title is read once per try: the caption may name the page and then say "Processing..." while it
    // still loads, and a second read would miss the moment the title was there.
    QString seen;
    return (QTest::qWaitFor(
                [&] {
                    seen = windowTitle();
                    // An ended process stops the wait early, but the check after it still needs a
                    // matching title, so a program that exited fails unless its last title
                    // matched.
                    return wanted(seen) || !isRunning();
                },
                left)
               && wanted(seen))
        || failed(failure());
}

QRect BrowserProcess::windowGeometry() const
{
    return screenGeometryOf(m_windowId);
}

QRect BrowserProcess::frameGeometry() const
{
    return XWindows::placeOnScreen(m_windowId, true);
}

bool BrowserProcess::isMaximized() const
{
    const auto state = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), m_windowId, QStringLiteral("_NET_WM_STATE")});
    // Both maximised atoms must be listed. The dereference is reached only when value_or's text
    // held the first atom, so by then state has a value.
    return state.value_or(QString()).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))
        && state->contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// Every visible window of the process except the frame, such as menus and dialogs; empty when the
// search fails.
QStringList BrowserProcess::otherWindows() const
{
    const auto windows = runTool(Xdotool,
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(m_pid)});
    if (!windows)
        return {};
    QStringList ids = windows->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ids.removeAll(m_windowId);
    return ids;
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
            const auto windows = runTool(Xdotool,
                {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(m_pid), QStringLiteral("--name"), title});
            const QStringList ids = windows.value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                // Ids already in known are skipped, so a caller can pass the windows it has seen
                // to wait for a new one. When several are new, the last one listed wins.
                if (id != m_windowId && !known.contains(id))
                    found = id;
            }
            return !found.isEmpty();
        },
        timeoutMs);
    // The failure is recorded, but the caller still gets the empty id to test.
    if (found.isEmpty())
        failed(QStringLiteral("no window titled %1 showed").arg(title));
    return found;
}

QRect BrowserProcess::screenGeometryOf(const QString &windowId)
{
    return XWindows::placeOnScreen(windowId, false);
}

QString BrowserProcess::windowTitleOf(const QString &windowId)
{
    return runTool(Xdotool, {QStringLiteral("getwindowname"), windowId}).value_or(QString());
}

// Returns the file's path, or an empty string when the directory or a capture fails. Each capture
// overwrites the same file.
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
        // The counter resets on any change or unreadable picture. Two equal comparisons mean three
        // identical captures: captures A, B, B, B give 0, 0, 1, 2 and return on the fourth.
        stillCaptures = !current.isNull() && current == previous ? stillCaptures + 1 : 0;
        // Past the limit the last capture is kept even if the screen is still changing.
        if (stillCaptures >= 2 || settling.elapsed() > SettleLimitMs)
            return path;
        previous = current;
    }
}

qint64 BrowserProcess::differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    // Only the overlap of the area with both pictures is read, so pictures of different sizes
    // never index out of range; an empty overlap gives zero.
    const QRect compared = area & a.rect() & b.rect();
    qint64 differing = 0;
    for (int y = compared.top(); y <= compared.bottom(); ++y) {
        for (int x = compared.left(); x <= compared.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}
