/*
 * Both dialogs leave the previous printer or file name in place when the user cancels; cancelled()
 * then throws only when CancelError is set.
 */
#include "components/app/commondialog.h"

#include "core/apperror.h"

void CommonDialog::ShowPrinter()
{
    QPrinter *chosen = askForPrinter(DialogTitle, Flags);
    if (!chosen)
        return cancelled();
    m_printer = chosen;
}

void CommonDialog::ShowSave()
{
    const std::optional<QString> chosen = askForSaveName(DialogTitle, Flags, FileName);
    if (!chosen)
        return cancelled();
    FileName = *chosen;
}

void CommonDialog::cancelled() const
{
    if (CancelError)
        throw AppError(ErrorNumber::DialogCancelled, QStringLiteral("Cancel was selected."));
}
