/*
 * Provides a read-only, fixed-font text pane over a LiteralTextView. The text is kept once, with
 * its line breaks normalized, in m_paragraphs. Reading it back converts the breaks to CR LF, and
 * saving writes that text in the system code page. Printing lays out the selection, or the whole
 * text when nothing is selected, with wrapping.
 */
#include "components/qttextpane.h"

#include "components/literaltextview.h"
#include "core/apperror.h"
#include "store/textrules.h"

#include <QFontDatabase>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

// The view is parented to the given widget, not to this pane object.
QtTextPane::QtTextPane(QWidget *parent) : TextPane(parent), m_edit(new LiteralTextView(parent))
{
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

QWidget *QtTextPane::widget()
{
    return m_edit;
}

void QtTextPane::setText(const QString &text)
{
    m_paragraphs = normalizeLineBreaks(text);
    m_edit->setParagraphs(m_paragraphs);
}

QString QtTextPane::text() const
{
    return withCrLf(m_paragraphs);
}

void QtTextPane::saveFile(const QString &path, int fileType)
{
    // Any fileType other than 1 is refused before the file is touched.
    if (fileType != 1)
        throw AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Only plain text can be saved."));
    writeFileAtomically(path, toSystemCodePage(text()));
}

void QtTextPane::selPrint(QPrinter *printer)
{
    if (!printer)
        throw AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("No printer was chosen."));
    const QString selected = m_edit->selectedParagraphs();
    const QString printed = selected.isEmpty() ? m_paragraphs : selected;

    QTextDocument document;
    document.setDefaultFont(m_edit->font());
    QTextOption wrapping = document.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    document.setPlainText(printed);
    document.print(printer);
    // QTextDocument::print returns no result, so the printer's state is checked afterwards.
    if (printer->printerState() == QPrinter::Error)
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
