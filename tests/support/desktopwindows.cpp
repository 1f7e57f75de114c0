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

#include <optional>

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

bool DesktopWindows::dismissMessageBox(BrowserProcess &browser, const QString &box, int timeoutMs)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box})
        && xdotool({QStringLiteral("key"), QStringLiteral("Return")})
        && QTest::qWaitFor([&] { return waitForMessageBox(browser, 0).isEmpty(); }, timeoutMs);
}
