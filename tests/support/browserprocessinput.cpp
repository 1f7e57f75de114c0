// What a person does to the program with keyboard and mouse: keys and typing, menus, clicks, dialogs.

#include "browserprocess.h"

#include "controllocator.h"
#include "windowkinds.h"
#include "xwindows.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// A menu shows once the program's window thread is free again, which under a sanitizer's build and a loaded
// machine can take as long as a page.
constexpr int MenuMs = BrowserProcess::PageMs;

} // namespace

bool BrowserProcess::focusWindow()
{
    if (!waitForWindow())
        return failed(QStringLiteral("no frame window to give the keyboard to"));
    // With no window manager nobody gives the window the keyboard, so it is given here.
    if (hasKeyboard())
        return true;
    return runTool(Xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_windowId})
        .has_value();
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
    return runTool(Xdotool,
               QStringList {QStringLiteral("key")} + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
               .has_value()
        || failed(QStringLiteral("cannot press %1").arg(keys));
}

bool BrowserProcess::typeWhereTheFocusIs(const QString &text)
{
    return runTool(Xdotool,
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
    if (!runTool(Xdotool, {QStringLiteral("key"), itemKey}).has_value())
        return failed(QStringLiteral("cannot press %1 in the menu").arg(itemKey));
    return QTest::qWaitFor([this] { return !hasMenuOpen(); }, MenuMs)
        || failed(QStringLiteral("the menu of %1 stayed open after %2").arg(menuKey, itemKey));
}

bool BrowserProcess::chooseMenuItemOpeningAWindow(const QString &menuKey, const QString &itemKey)
{
    return openMenu(menuKey)
        && (runTool(Xdotool, {QStringLiteral("key"), itemKey}).has_value()
            || failed(QStringLiteral("cannot press %1 in the menu").arg(itemKey)));
}

bool BrowserProcess::openMenu(const QString &menuKey)
{
    // A window of the program can take the keyboard back a moment after the frame got it (a new dialog asks
    // to be activated once it is drawn), and with it the key or the open menu: the key is pressed again when
    // no menu shows and the frame has lost the keyboard. While the frame keeps it the program is only slow,
    // and a second key would go to the menu once it shows.
    constexpr int MenuShowsMs = 2000;
    bool pressed = false;
    const bool shown = QTest::qWaitFor(
        [&] {
            if (hasMenuOpen())
                return true;
            if (!pressed || !hasKeyboard())
                pressed = key(menuKey);
            return QTest::qWaitFor([this] { return hasMenuOpen(); }, MenuShowsMs);
        },
        MenuMs);
    return shown || failed(QStringLiteral("no menu showed on %1").arg(menuKey));
}

bool BrowserProcess::hasKeyboard() const
{
    return runTool(Xdotool, {QStringLiteral("getwindowfocus")}) == m_windowId;
}

bool BrowserProcess::hasMenuOpen() const
{
    // Told by placing itself: a dialog beside the frame (a page's alert) is no menu, and the menu's key must
    // not go to the program before the menu shows.
    const QStringList windows = otherWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
        [](const QString &window) { return WindowKinds::kindOf(window) == WindowKinds::Kind::Menu; });
}

bool BrowserProcess::keyInto(const QString &windowId, const QString &keys)
{
    return runTool(Xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}).has_value()
        && runTool(
            Xdotool, QStringList {QStringLiteral("key")} + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
               .has_value();
}

bool BrowserProcess::typeInto(const QString &windowId, const QString &text)
{
    return runTool(Xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}).has_value()
        && runTool(Xdotool,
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
        PageMs);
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
        PageMs);
    if (!takesTyping)
        return failed(QStringLiteral("the window %1 never showed what was typed into it").arg(windowId));
    return keyInto(windowId, QStringLiteral("ctrl+a")) && typeInto(windowId, text);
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
    return runTool(Xdotool,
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

bool BrowserProcess::toggleMaximizedByTitleBar()
{
    const bool wasMaximized = isMaximized();
    const QRect frame = frameGeometry();
    const QRect window = windowGeometry();
    if (frame.top() >= window.top())
        return failed(QStringLiteral("the window has no title bar"));
    const QPoint title(window.center().x(), (frame.top() + window.top()) / 2);
    if (!runTool(Xdotool,
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(title.x()),
                QString::number(title.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                QStringLiteral("2"), QStringLiteral("1")}))
        return failed(QStringLiteral("cannot double-click the title bar"));
    const bool toggled
        = QTest::qWaitFor([&] { return isMaximized() != wasMaximized || !isRunning(); }, PageMs)
        && isMaximized() != wasMaximized;
    return toggled
        || failed(QStringLiteral("the window stayed %1").arg(wasMaximized ? "maximised" : "restored"));
}

bool BrowserProcess::closeWindow()
{
    return waitForWindow() && XWindows::sendDeleteWindow(m_windowId);
}

bool BrowserProcess::closeWindowWithId(const QString &windowId)
{
    return XWindows::sendDeleteWindow(windowId);
}
