#pragma once

#include "components/app/commondialog.h"

#include <QPrinter>
#include <QStringList>
#include <memory>

// The common dialog without windows: records what each dialog was shown with and answers as told.
class FakeCommonDialog : public CommonDialog
{
    Q_OBJECT
public:
    using CommonDialog::CommonDialog;

    // What the next dialogs answer: a file name for the save dialog, or a cancel.
    QString saveAnswer;
    bool cancelNext = false;
    // "Printer <title> <flags>" or "Save <title> <flags> <proposed name>", one per dialog shown.
    QStringList shown;
    QPrinter printer {QPrinter::ScreenResolution};

protected:
    QPrinter *askForPrinter(const QString &title, int flags) override;
    std::optional<QString> askForSaveName(const QString &title, int flags, const QString &proposed) override;
};
