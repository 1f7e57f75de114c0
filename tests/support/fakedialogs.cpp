/*
 * Records each dialog into `shown`, then answers a cancel when cancelNext is set, otherwise the
 * member printer or saveAnswer.
 */
#include "fakedialogs.h"

QPrinter *FakeCommonDialog::askForPrinter(const QString &title, int flags)
{
    shown.append(QStringLiteral("Printer %1 %2").arg(title).arg(flags));
    if (cancelNext)
        return nullptr;
    return &printer;
}

std::optional<QString> FakeCommonDialog::askForSaveName(
    const QString &title, int flags, const QString &proposed)
{
    shown.append(QStringLiteral("Save %1 %2 %3").arg(title).arg(flags).arg(proposed));
    if (cancelNext)
        return std::nullopt;
    return saveAnswer;
}
