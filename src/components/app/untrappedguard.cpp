#include "components/app/untrappedguard.h"

#include "components/app/mousepointer.h"
#include "components/app/usermessages.h"

void UntrappedGuard::report(const AppError &error) const
{
    // The pointer is reset first, so the error box is not shown under an hourglass.
    m_pointer.set(MousePointer::Default);
    m_messages.showUntrapped(error);
}
