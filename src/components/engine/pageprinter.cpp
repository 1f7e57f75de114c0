/*
 * Prints a view's page in one of two ways and reports each through finished. A PDF printer with a
 * file name gets the engine's printToPdf data, which pdfPrinted writes to that file. Any other
 * printer goes through the view's own print, whose printFinished signal ends the run. m_printing
 * is set in print and cleared by whichever path ends, so only one print runs at a time.
 */
#include "components/engine/pageprinter.h"

#include "core/apperror.h"
#include "store/atomicfile.h"

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

PagePrinter::PagePrinter(QWebEngineView *view, QObject *parent) : QObject(parent), m_view(view)
{
    // Qt 6.8 reports a frame's window.print() as printRequestedByFrame; the main frame's still comes here.
    connect(m_view, &QWebEngineView::printRequested, this, &PagePrinter::requested);
    connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
        m_printing = false;
        emit finished(ok, ok ? 0 : ErrorNumber::DeviceIoError,
            ok ? QString() : QStringLiteral("The printer could not be opened, or it reported an error."));
    });
    offerInContextMenu();
}

void PagePrinter::offerInContextMenu()
{
    auto *printPage = new QAction(QStringLiteral("&Print page..."), m_view);
    printPage->setObjectName(QStringLiteral("PrintPage"));
    connect(printPage, &QAction::triggered, this, &PagePrinter::requested);
    // With a custom policy the view shows no menu itself; the handler below builds the standard
    // one and adds the print action to it.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this, printPage](const QPoint &position) {
        QMenu *menu = m_view->createStandardContextMenu();
        // A fresh menu is built for each request, and deleting it on close keeps them from piling
        // up under the view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(printPage);
        menu->popup(m_view->mapToGlobal(position));
    });
}

void PagePrinter::print(QPrinter *printer)
{
    if (!printer)
        throw AppError::noPrinterChosen();
    if (m_printing)
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("The page is already being printed."));
    m_printing = true;
    // The engine's print draws each page as a picture; a PDF file gets the engine's own document instead,
    // whose text stays text.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // The PDF data may come after this object is gone; the guard drops the answer then.
        const QPointer<PagePrinter> self(this);
        m_view->page()->printToPdf(
            [self, path = printer->outputFileName()](const QByteArray &pdf) {
                if (self)
                    self->pdfPrinted(path, pdf);
            },
            printer->pageLayout(), printer->pageRanges());
    } else {
        m_view->print(printer);
    }
}

void PagePrinter::pdfPrinted(const QString &path, const QByteArray &pdf)
{
    m_printing = false;
    // The engine gives empty data when it could not make the document.
    if (pdf.isEmpty()) {
        emit finished(false, ErrorNumber::DeviceIoError,
            QStringLiteral("The page could not be laid out for printing."));
        return;
    }
    try {
        writeFileAtomically(path, pdf);
    } catch (const AppError &error) {
        emit finished(false, error.number(), error.description());
        return;
    }
    emit finished(true, 0, QString());
}
