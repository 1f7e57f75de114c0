#include "components/text/qttextpane.h"

#include "components/text/literaltextview.h"
#include "components/text/textprintjob.h"
#include "core/apperror.h"
#include "store/atomicfile.h"
#include "store/textrules.h"

#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int PagesPerStep = 4;
constexpr int ProgressSteps = 1000;
constexpr int ProgressShownAfterMs = 500;

} // namespace

QtTextPane::QtTextPane(QWidget *parent) : TextPane(parent), m_edit(new LiteralTextView(parent))
{
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

QWidget *QtTextPane::widget()
{
    return m_edit;
}

void QtTextPane::setText(QString text)
{
    m_paragraphs = normalizeLineBreaks(std::move(text));
    m_edit->setParagraphs(m_paragraphs);
}

QString QtTextPane::text() const
{
    return withCrLf(m_paragraphs);
}

void QtTextPane::saveFile(const QString &path, int fileType)
{
    if (fileType != rtfText)
        throw AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Only plain text can be saved."));
    writeFileAtomically(path, toSystemCodePage(text()));
}

void QtTextPane::selPrint(QPrinter *printer)
{
    if (!printer)
        throw AppError::noPrinterChosen();
    if (m_printing)
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("The text is already being printed."));
    const QString selected = m_edit->selectedParagraphs();
    TextPrintJob job(selected.isEmpty() ? m_paragraphs : selected, m_edit->font(), printer);

    // A few pages at a time, with events running between them: the window stays alive and shows how far the
    // print has got. The window may close meanwhile, and this pane with it.
    const QPointer<QtTextPane> self(this);
    const QPointer<LiteralTextView> edit(m_edit);
    m_printing = true;
    const QPointer<QProgressDialog> progress = new QProgressDialog(m_edit->window());
    progress->setWindowTitle(QStringLiteral("Print"));
    progress->setLabelText(QStringLiteral("Printing..."));
    progress->setRange(0, ProgressSteps);
    progress->setMinimumDuration(ProgressShownAfterMs);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    QEventLoop printing;
    QTimer step;
    step.setInterval(0);
    connect(&step, &QTimer::timeout, &printing, [&] {
        // A frame that closed ends the print too: the program is about to end.
        const bool frameClosed = !edit || !edit->window()->isVisible();
        if (frameClosed || (progress && progress->wasCanceled()) || !job.printPages(PagesPerStep)) {
            printing.quit();
            return;
        }
        if (progress) {
            progress->setLabelText(QStringLiteral("Printing page %1...").arg(job.pagesDone()));
            progress->setValue(
                int(ProgressSteps * job.charactersDone() / std::max<qsizetype>(1, job.characterCount())));
        }
    });
    connect(progress.data(), &QProgressDialog::canceled, &printing, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &printing, &QEventLoop::quit);
    step.start();
    if (job.printPages(PagesPerStep))
        printing.exec();
    step.stop();
    delete progress;
    if (self)
        m_printing = false;

    if (!job.finished()) {
        // Cut short: by the user, by the window closing or by the program ending. A file being printed to is
        // not left half written.
        job.abort();
        if (!printer->outputFileName().isEmpty())
            QFile::remove(printer->outputFileName());
        throw AppError(ErrorNumber::DialogCancelled, QStringLiteral("The print was cancelled."));
    }
    if (job.failed())
        throw AppError(ErrorNumber::DeviceIoError, QStringLiteral("The printer reported an error."));
}

void QtTextPane::setFocus()
{
    m_edit->setFocus();
}

TextMatch QtTextPane::find(const QString &text, bool again, bool backward)
{
    return m_edit->find(text, again, backward);
}
