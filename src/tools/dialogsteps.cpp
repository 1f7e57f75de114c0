/*
 * Both steps mark the shared dialog as in use through state.moDialog before showing it and leave
 * it marked for the caller to clear. askForSaveName empties FileName first, so a cancel answers an
 * empty name.
 */
#include "tools/dialogsteps.h"

#include "components/app/commondialog.h"
#include "tools/toolstate.h"

namespace DialogSteps {

void askForPrinter(ToolState &state, CommonDialog &dialog)
{
    state.moDialog = &dialog;
    dialog.DialogTitle = QStringLiteral("Print");
    dialog.CancelError = true;
    dialog.Flags = CommonDialog::PD_RETURNDC + CommonDialog::PD_PAGENUMS;
    dialog.ShowPrinter();
}

QString askForSaveName(ToolState &state, CommonDialog &dialog)
{
    state.moDialog = &dialog;
    dialog.FileName = QString();
    dialog.Flags = CommonDialog::OFN_OVERWRITEPROMPT;
    dialog.ShowSave();
    return dialog.FileName;
}

} // namespace DialogSteps
