#include "desktopwindows.h"

#include "browserprocess.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace {

constexpr int ToolMs = 10000;
constexpr int BoxSettleMs = 5000;

std::optional<QString> xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(ToolMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The colours alone: a picture read from a file also carries the file's colour space.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
        }
    }
    return true;
}

// A window's picture, cut out of the screen.
QImage capture(const QString &window)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("screen.png"));
    const QRect place = BrowserProcess::screenGeometryOf(window);
    if (!directory.isValid() || place.isEmpty() || !xdotool({QStringLiteral("windowraise"), window})
        || QProcess::execute(
               QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path})
            != 0)
        return {};
    return QImage(path).copy(place).convertToFormat(QImage::Format_RGB32);
}

// A list of windows that the window manager keeps on the root window; empty when it is not set.
QList<xcb_window_t> rootWindowList(const char *name)
{
    constexpr uint32_t MostWindows = 4096;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QList<xcb_window_t> windows;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
        xcb_get_property_reply_t *property = atom && atom->atom != XCB_ATOM_NONE
            ? xcb_get_property_reply(connection,
                xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, MostWindows), nullptr)
            : nullptr;
        if (property && property->type == XCB_ATOM_WINDOW) {
            const auto *values = static_cast<const xcb_window_t *>(xcb_get_property_value(property));
            windows = QList<xcb_window_t>(values, values + xcb_get_property_value_length(property) / 4);
        }
        std::free(property);
        std::free(atom);
    }
    xcb_disconnect(connection);
    return windows;
}

xcb_window_t rootWindowProperty(const char *name)
{
    return rootWindowList(name).value(0, XCB_WINDOW_NONE);
}

QString processId(const BrowserProcess &browser)
{
    return QString::number(browser.processTree().value(0));
}

} // namespace

QStringList DesktopWindows::visible(const QStringList &criteria)
{
    const auto found
        = xdotool(QStringList {QStringLiteral("search"), QStringLiteral("--onlyvisible")} + criteria);
    return found ? found->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool DesktopWindows::waitForTitle(const QString &title, int timeoutMs)
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return QTest::qWaitFor(
        [&] {
            return !visible({QStringLiteral("--name"), pattern}).isEmpty();
        },
        timeoutMs);
}

bool DesktopWindows::hasWindowManager()
{
    return rootWindowProperty("_NET_SUPPORTING_WM_CHECK") != XCB_WINDOW_NONE;
}

QString DesktopWindows::activeWindow()
{
    if (hasWindowManager()) {
        const xcb_window_t active = rootWindowProperty("_NET_ACTIVE_WINDOW");
        return active == XCB_WINDOW_NONE ? QString() : QString::number(active);
    }
    return xdotool({QStringLiteral("getwindowfocus")}).value_or(QString());
}

bool DesktopWindows::showsInFront(qint64 processId)
{
    const QStringList windows = visible({QStringLiteral("--pid"), QString::number(processId)});
    return hasWindowManager() ? windows.contains(activeWindow()) : !windows.isEmpty();
}

bool DesktopWindows::openMenu(BrowserProcess &browser, const QString &menuKey, int timeoutMs)
{
    // The open menu is the program's other window on screen.
    const QString pid = processId(browser);
    return browser.key(menuKey)
        && QTest::qWaitFor(
            [&] {
                return visible({QStringLiteral("--pid"), pid}).size() > 1;
            },
            timeoutMs);
}

bool DesktopWindows::pressKey(const QString &key)
{
    return xdotool({QStringLiteral("key"), key}).has_value();
}

QString DesktopWindows::waitForMessageBox(BrowserProcess &browser, int timeoutMs)
{
    const QString pid = processId(browser);
    QString box;
    (void)QTest::qWaitFor(
        [&] {
            const QStringList windows = visible({QStringLiteral("--pid"), pid});
            for (const QString &window : windows) {
                if (window != browser.windowId()
                    && xdotool({QStringLiteral("getwindowname"), window})
                        == QStringLiteral("Tarnwick Web Browser 1.00"))
                    box = window;
            }
            return !box.isEmpty();
        },
        timeoutMs);
    return box;
}

bool DesktopWindows::messageBoxShows(const QString &box, const QString &text)
{
    QMessageBox expected(
        QMessageBox::NoIcon, QStringLiteral("Tarnwick Web Browser 1.00"), text, QMessageBox::Ok);
    expected.setAttribute(Qt::WA_DontShowOnScreen);
    expected.show();
    const QLabel *label = expected.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QImage rendered = expected.grab().toImage().convertToFormat(QImage::Format_RGB32);
    expected.hide();
    if (!label)
        return false;

    // The box as the screen shows it, brought to the top first, as another program's window may have come up
    // over it; raised, the box paints again what was covered a moment later, and it may still be taking its
    // final size. The text only is compared: the focus frame of the box's button depends on which window has
    // the keyboard.
    const QRect place = label->geometry();
    QImage shown;
    if (QTest::qWaitFor(
            [&] {
                shown = capture(box);
                return shown.size() == rendered.size() && samePixels(shown.copy(place), rendered.copy(place));
            },
            BoxSettleMs))
        return true;
    QDir().mkpath(QStringLiteral(TARNWICK_ARTIFACTS_DIR));
    rendered.save(QStringLiteral(TARNWICK_ARTIFACTS_DIR "/message_box_expected.png"));
    shown.save(QStringLiteral(TARNWICK_ARTIFACTS_DIR "/message_box_shown.png"));
    return false;
}

bool DesktopWindows::waitForMessageBoxInFront(const QString &box, int timeoutMs)
{
    // The window manager lists the windows it manages from the bottom to the top.
    return QTest::qWaitFor(
        [&] {
            const QList<xcb_window_t> stacking = rootWindowList("_NET_CLIENT_LIST_STACKING");
            return activeWindow() == box
                && (!hasWindowManager() || (!stacking.isEmpty() && QString::number(stacking.last()) == box));
        },
        timeoutMs);
}

bool DesktopWindows::dismissMessageBox(BrowserProcess &browser, const QString &box, int timeoutMs)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box})
        && xdotool({QStringLiteral("key"), QStringLiteral("Return")})
        && QTest::qWaitFor([&] { return waitForMessageBox(browser, 0).isEmpty(); }, timeoutMs);
}
