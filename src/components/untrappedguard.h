#pragma once

#include "components/apperror.h"

class UserMessages;

// The one guard at the event-loop boundary: a failure that no handler traps is reported with the platform's
// message, the mouse pointer returns to the default and the program keeps running.
class UntrappedGuard
{
public:
    explicit UntrappedGuard(UserMessages &messages) : m_messages(messages) { }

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
};
