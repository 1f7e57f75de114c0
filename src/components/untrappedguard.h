#pragma once

#include "core/apperror.h"

class MousePointer;
class UserMessages;

// The one guard at the event-loop boundary: a failure that no handler traps is reported with the platform's
// message, the mouse pointer returns to the default and the program keeps running.
class UntrappedGuard
{
public:
    UntrappedGuard(UserMessages &messages, MousePointer &pointer) : m_messages(messages), m_pointer(pointer)
    { }

    template<typename Handler> void run(Handler &&handler) const
    {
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
};
