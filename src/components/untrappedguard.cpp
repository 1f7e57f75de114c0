/*
 * Resets the mouse pointer, then shows the untrapped error to the user.
 */
#include "components/untrappedguard.h"

#include "components/mousepointer.h"
#include "components/usermessages.h"

void UntrappedGuard::report(const AppError &error) const
{
    m_pointer.set(MousePointer::Default);
    m_messages.showUntrapped(error);
}
