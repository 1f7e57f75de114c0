#include "components/qttextpane.h"

#include "core/apperror.h"
#include "store/textrules.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QTextDocumentFragment>

QtTextPane::QtTextPane(QWidget *parent) : TextPane(parent), m_edit(new QPlainTextEdit(parent))
{
    m_edit->setObjectName(QStringLiteral("Text1"));
    m_edit->setReadOnly(true);
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setAccessibleName(QStringLiteral("Document text"));
}

QWidget *QtTextPane::widget()
{
    return m_edit;
}

void QtTextPane::setText(const QString &text)
{
    m_paragraphs = normalizeLineBreaks(text);
    m_edit->setPlainText(m_paragraphs);
}

QString QtTextPane::text() const
{
    return withCrLf(m_paragraphs);
}

void QtTextPane::saveFile(const QString &path, int fileType)
{
    if (fileType != 1)
        throw AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Only plain text can be saved."));
    writeFileAtomically(path, toSystemCodePage(text()));
}

void QtTextPane::selPrint(QPrinter *printer)
{
    const QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection()) {
        m_edit->document()->print(printer);
        return;
    }
    QTextDocument selection;
    selection.setDefaultFont(m_edit->font());
    selection.setPlainText(cursor.selection().toPlainText());
    selection.print(printer);
}

void QtTextPane::setFocus()
{
    m_edit->setFocus();
}
