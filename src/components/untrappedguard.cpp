#include "components/untrappedguard.h"

#include "components/screenpointer.h"
#include "components/usermessages.h"

void UntrappedGuard::report(const AppError &error) const
{
    ScreenPointer::set(ScreenPointer::Default);
    m_messages.showUntrapped(error);
}
