/*
 * Filters the view's events to keep an overlay over it. It also works out the part of a view that
 * is on the screen.
 */
#include "components/engine/viewoverlay.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

ViewOverlay::ViewOverlay(QWidget *overlay, std::function<void()> place)
    : QObject(overlay), m_overlay(overlay), m_place(std::move(place))
{
    overlay->parentWidget()->installEventFilter(this);
}

bool ViewOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A child added to the view later would lie above the overlay. So each resize or new child
    // raises it again.
    if (watched == m_overlay->parentWidget() && m_overlay->isVisible()
        && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        m_place();
        m_overlay->raise();
    }
    return QObject::eventFilter(watched, event);
}

QRect ViewOverlay::shownPart(const QWidget *view)
{
    QRect shown = view->rect();
    // Each ancestor's rectangle, mapped into the view, clips the part shown, and so does the
    // screen. An empty result gives the whole view.
    for (const QWidget *level = view->parentWidget(); level; level = level->parentWidget())
        shown &= QRect(view->mapFrom(level, QPoint(0, 0)), level->size());
    if (const QScreen *screen = view->screen())
        shown &= QRect(view->mapFromGlobal(screen->geometry().topLeft()), screen->geometry().size());
    return shown.isEmpty() ? view->rect() : shown;
}
