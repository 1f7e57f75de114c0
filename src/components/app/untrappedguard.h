#pragma once

#include "components/app/deletionhold.h"
#include "core/apperror.h"

class MousePointer;
class UserMessages;

// The one guard at the event-loop boundary: a failure that no handler traps is reported with the platform's
// message, the mouse pointer returns to the default and the program keeps running. With a window given, the
// window is not deleted while a handler runs (DeletionHold).
class UntrappedGuard
{
public:
    UntrappedGuard(UserMessages &messages, MousePointer &pointer) : m_messages(messages), m_pointer(pointer)
    { }

    // Holds back the deletion of `window` while handlers run; the hold is the window's child.
    void holdDeletionOf(QObject *window) { m_deletionHold = new DeletionHold(window); }

    template<typename Handler> void run(Handler &&handler) const
    {
        const DeletionHold::Running running(m_deletionHold);
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            report(currentError());
        }
    }

private:
    void report(const AppError &error) const;

    UserMessages &m_messages;
    MousePointer &m_pointer;
    DeletionHold *m_deletionHold = nullptr;
};
