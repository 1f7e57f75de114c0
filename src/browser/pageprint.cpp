/*
 * Runs a page print in two steps: the engine's printRequested starts print, which asks for a
 * printer and hands the dialog's device context to the engine, and printFinished ends it.
 * m_printing spans the two steps and refuses a second print meanwhile; the mouse pointer in use at
 * the start is saved and put back at the end.
 */
#include "browser/pageprint.h"

#include "components/app/commondialog.h"
#include "components/app/mousepointer.h"
#include "components/app/untrappedguard.h"
#include "components/engine/webengine.h"
#include "core/apperror.h"
#include "tools/toolstate.h"

#include <QPointer>

PagePrint::PagePrint(Parts parts) : QObject(parts.window), m(std::move(parts))
{
    connect(&m.engine, &WebEngine::printRequested, this, [this] { m.guard.run([this] { print(); }); });
    connect(&m.engine, &WebEngine::printFinished, this,
        [this](bool ok, int errorNumber, const QString &description) {
            m.guard.run([&] { finished(ok, errorNumber, description); });
        });
}

void PagePrint::print()
{
    trapAndReport(
        [this] {
            // The engine prints on the dialog's printer until it is done: the dialog may not change it
            // meanwhile.
            if (m_printing)
                throw AppError(ErrorNumber::MethodFailed,
                    QStringLiteral(
                        "The page is still being printed. Print it again once that has finished."));
            // The dialog runs while this object may go away; the guarded pointer shows afterwards
            // whether it still exists before anything else is touched.
            const QPointer<PagePrint> self(this);
            askForPrinter();
            if (!self)
                return;
            m.engine.print(m.dialog.hDC());
            m_printing = true;
            m_pointerBefore = m.pointer.value();
            m.pointer.set(MousePointer::Hourglass);
        },
        [this](const AppError &error) {
            if (error.number() != ErrorNumber::DialogCancelled)
                m.report(ReportName, error);
        });
}

void PagePrint::askForPrinter()
{
    m.state.moDialog = &m.dialog;
    m.dialog.DialogTitle = QStringLiteral("Print");
    m.dialog.CancelError = true;
    // All pages to start with: a page's length is known only once it is laid out for the paper.
    m.dialog.Flags = CommonDialog::PD_RETURNDC;
    m.dialog.ShowPrinter();
}

void PagePrint::finished(bool ok, int errorNumber, const QString &description)
{
    // A finish that arrives with no print of ours running is ignored.
    if (!m_printing)
        return;
    m_printing = false;
    m.state.moDialog = nullptr;
    // The saved pointer is put back as a step whose failure is skipped, so the report below still
    // runs; exchange empties the saved value as it is used.
    if (m_pointerBefore)
        resumeNext([this] { m.pointer.set(*std::exchange(m_pointerBefore, std::nullopt)); });
    if (!ok)
        m.report(ReportName, AppError(errorNumber, description));
}
