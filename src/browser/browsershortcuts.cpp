/*
 * Registers window-scoped shortcuts for every command key and for the window's own keys, and runs
 * each action inside the untrapped guard. A command key goes to press(), which clicks its toolbar
 * button through the dispatcher only while that button is enabled. An application-wide event
 * filter decides Esc before any shortcut sees it, claiming the key for the window only when
 * escape() would act. Zoom moves along a fixed, ascending table of factors.
 */
#include "browser/browsershortcuts.h"

#include "browser/addressbar.h"
#include "browser/commanddispatcher.h"
#include "browser/commands.h"
#include "browser/findbar.h"
#include "browser/pagefullscreen.h"
#include "browser/webtoolbar.h"
#include "components/app/untrappedguard.h"
#include "components/engine/webengine.h"
#include "core/apperror.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Ascending factors; 1.0 sits at index 7 of the 17.
constexpr std::array<qreal, 17> ZoomSteps
    = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};

} // namespace

BrowserShortcuts::BrowserShortcuts(Parts parts) : QObject(parts.window), m(parts)
{
    for (const Command &command : m.commands) {
        for (const QKeySequence &key : command.shortcuts)
            addShortcut(key, [this, button = QString::fromLatin1(command.buttonKey)] { press(button); });
    }
    // Several keys share one action: Ctrl+L, Alt+D and F6 all focus the address box, and four
    // combinations zoom in, with or without Shift, on plus or equals.
    const std::initializer_list<std::pair<QKeySequence, std::function<void()>>> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_L), [this] { m.addressBar.focusWithTextSelected(); }},
        {QKeySequence(Qt::ALT | Qt::Key_D), [this] { m.addressBar.focusWithTextSelected(); }},
        {QKeySequence(Qt::Key_F6), [this] { m.addressBar.focusWithTextSelected(); }},
        {QKeySequence(Qt::Key_Escape), [this] { escape(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m.find.open(); }},
        {QKeySequence(Qt::Key_F3), [this] { m.find.findNext(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { m.find.findPrevious(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomIn(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomIn(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), [this] { zoomIn(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), [this] { zoomIn(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_0), [this] { resetZoom(); }},
    };
    for (const auto &[key, action] : keys)
        addShortcut(key, action);
    // The question "does a shortcut take this key?" goes to the focused object, which may be the page's own
    // item rather than a widget: it is seen here for every object.
    qApp->installEventFilter(this);
}

void BrowserShortcuts::addShortcut(const QKeySequence &key, std::function<void()> action)
{
    auto *shortcut = new QShortcut(key, m.window);
    // The shortcut fires only while the focus is in the window or one of its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(
        shortcut, &QShortcut::activated, this, [this, action = std::move(action)] { m.guard.run(action); });
}

bool BrowserShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // If the focused object accepts ShortcutOverride, Qt delivers Esc to it as a plain key press
    // instead of firing the window's Esc shortcut. Returning true ends the filtering there.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QWidget *focus = QApplication::focusWidget();
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && focus
            && m.window->isAncestorOf(focus) && !takesEscape()) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool BrowserShortcuts::takesEscape() const
{
    if (m.fullScreen.isOn() || m.find.isOpen())
        return true;
    bool loading = false;
    // loading starts false and is set only if this callback runs.
    resumeNext([this, &loading] { loading = m.engine.busy(); });
    // This is the same Stop test that escape() makes, so Esc is claimed only when escape() will
    // act on it.
    return loading && m.toolbar.button(QStringLiteral("tbrStop"))->isEnabled();
}

void BrowserShortcuts::press(const QString &key)
{
    QAction *button = m.toolbar.button(key);
    // A disabled button makes its key do nothing.
    if (button->isEnabled())
        m.dispatcher.buttonClick(button);
}

void BrowserShortcuts::escape()
{
    // A true result means full screen was left; stopping the load and closing the find row wait
    // for the next Esc.
    if (m.fullScreen.leave())
        return;
    if (m.engine.busy() && m.toolbar.button(QStringLiteral("tbrStop"))->isEnabled()) {
        press(QStringLiteral("tbrStop"));
    } else if (m.find.isOpen()) {
        m.find.close();
    }
}

void BrowserShortcuts::zoomBy(int steps)
{
    // Example: at 1.2, the nearest step is 1.25 (index 9), so zooming in gives 1.5. At 0.6, the
    // nearest is 0.67 (distance 0.07 against 0.1), so zooming out gives 0.5.
    const qreal current = m.engine.zoomFactor();
    // The step nearest the current zoom, then the next one in the wanted direction.
    const auto nearest = std::min_element(ZoomSteps.cbegin(), ZoomSteps.cend(),
        [current](qreal a, qreal b) { return std::abs(a - current) < std::abs(b - current); });
    // The signed type lets a step below index 0 clamp to 0. At 5.0 (index 16), zooming in stays at
    // 16.
    const auto index
        = std::clamp<std::ptrdiff_t>(nearest - ZoomSteps.cbegin() + steps, 0, ZoomSteps.size() - 1);
    m.engine.setZoomFactor(ZoomSteps[index]);
}

void BrowserShortcuts::zoomIn()
{
    zoomBy(1);
}

void BrowserShortcuts::zoomOut()
{
    zoomBy(-1);
}

void BrowserShortcuts::resetZoom()
{
    m.engine.setZoomFactor(1.0);
}
