#include "components/desktopmail.h"

#include "core/apperror.h"

std::shared_ptr<MailApplication> DesktopMail::GetObject(const QString &)
{
    throw AppError(ErrorNumber::CannotCreateObject, QStringLiteral("No desktop mail client is set up"));
}

std::shared_ptr<MailApplication> DesktopMail::CreateObject(const QString &)
{
    throw AppError(ErrorNumber::CannotCreateObject, QStringLiteral("No desktop mail client is set up"));
}
