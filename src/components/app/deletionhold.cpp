#include "components/app/deletionhold.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

DeletionHold::DeletionHold(QObject *window) : QObject(window), m_window(window) { }

DeletionHold::Running::Running(DeletionHold *hold) : m_hold(hold)
{
    if (m_hold)
        m_hold->enter();
}

DeletionHold::Running::~Running()
{
    if (m_hold)
        m_hold->leave();
}

void DeletionHold::enter()
{
    if (m_running++ > 0)
        return;
    // The window's frame decides where it lives, so its ancestors are taken as they are now.
    for (QObject *level = m_window; level; level = level->parent()) {
        m_watched.append(level);
        level->installEventFilter(this);
    }
}

void DeletionHold::leave()
{
    if (--m_running > 0)
        return;
    for (const QPointer<QObject> &level : std::exchange(m_watched, {})) {
        if (level)
            level->removeEventFilter(this);
    }
    // Carried out when control is back in an event loop. Not with deleteLater(): an object whose deferred
    // delete was held back takes no second one.
    for (const QPointer<QObject> &held : std::exchange(m_held, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [held] { delete held.data(); }, Qt::QueuedConnection);
    }
}

bool DeletionHold::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && m_running > 0) {
        if (!m_held.contains(watched))
            m_held.append(watched);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
