/*
 * Prints plain text in steps. printPages walks the text paragraph by paragraph and cuts long
 * paragraphs with TextRows::cutAfter. printPiece lays each piece out at the body's width and
 * passes each line to placeLine, which moves to a new page when the line would overflow. A printer
 * page is begun only when a line lands on a page inside the range, and finishPage stamps its
 * number. m_painter stays active between calls, so abort or the destructor must end it.
 */
#include "components/text/textprintjob.h"

#include "components/text/textrows.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

// The margins QTextDocument prints with.
constexpr qreal MarginCm = 2.0;

} // namespace

TextPrintJob::TextPrintJob(QString paragraphs, const QFont &font, QPrinter *printer)
    : m_text(std::move(paragraphs)), m_font(font), m_printer(printer)
{
    // Two centimetres in printer pixels: 2 / 2.54 inches times the dpi, about 236 pixels at 300
    // dpi.
    const qreal margin = MarginCm / 2.54 * printer->logicalDpiY();
    const QRectF page(0, 0, printer->width(), printer->height());
    m_body = page.adjusted(margin, margin, -margin, -margin);
    // The page number goes below the text; a page too small for margins is used whole.
    if (m_body.width() <= 0 || m_body.height() <= QFontMetricsF(m_font, printer).height() * 2)
        m_body = page;
    // Without a page range both bounds stay 0, which inRange reads as no limit.
    if (printer->printRange() == QPrinter::PageRange) {
        m_fromPage = printer->fromPage();
        m_toPage = printer->toPage();
    }
}

TextPrintJob::~TextPrintJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool TextPrintJob::inRange(int page) const
{
    // A bound of 0 or less means none: from 3 to 0 prints page 3 onwards.
    return (m_fromPage <= 0 || page >= m_fromPage) && (m_toPage <= 0 || page <= m_toPage);
}

bool TextPrintJob::failed() const
{
    return m_failed || m_printer->printerState() == QPrinter::Error;
}

bool TextPrintJob::printPages(int pages)
{
    const int stopAt = m_page + pages;
    while (!m_done && m_page < stopAt) {
        // Beyond the range's last page nothing more can print, so the rest is never laid out.
        if (m_toPage > 0 && m_page > m_toPage) {
            m_done = true;
            break;
        }
        qsizetype paragraphEnd = m_text.indexOf(u'\n', m_position);
        if (paragraphEnd < 0)
            paragraphEnd = m_text.size();
        // A paragraph is cut only when more than PieceLength characters remain in it; a shorter
        // remainder goes out whole.
        const qsizetype pieceEnd = m_position + PieceLength < paragraphEnd
            ? TextRows::cutAfter(m_text, m_position, PieceLength)
            : paragraphEnd;
        printPiece(m_text.mid(m_position, pieceEnd - m_position));
        // After a paragraph's last piece its '\n' is skipped; the final paragraph has none, so the
        // position passes the size and the job ends.
        m_position = pieceEnd == paragraphEnd ? paragraphEnd + 1 : pieceEnd;
        if (m_position > m_text.size()) {
            finishPage();
            m_done = true;
        }
    }
    if (m_done && m_painter.isActive())
        m_painter.end();
    // True while text remains, so the caller keeps scheduling steps.
    return !m_done;
}

void TextPrintJob::abort()
{
    m_done = true;
    if (m_painter.isActive())
        m_painter.end();
}

void TextPrintJob::printPiece(const QString &piece)
{
    QTextLayout layout(piece, m_font, m_printer);
    QTextOption wrapping;
    // Wrapping anywhere as a fallback breaks a word wider than the page.
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_body.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Lines are placed even on pages outside the range, so page numbers count from the
        // document's first page.
        placeLine(line.height());
        if (!inRange(m_page))
            continue;
        if (!m_pageStarted) {
            // The first page of the document starts with the painter, every later one with newPage().
            const bool started = m_painter.isActive() ? m_printer->newPage() : m_painter.begin(m_printer);
            if (!started) {
                m_done = m_failed = true;
                return;
            }
            m_painter.setFont(m_font);
            m_pageStarted = true;
        }
        // m_y already includes this line's height, so its top is m_y minus the height; subtracting
        // line.y() undoes its position within the piece.
        line.draw(&m_painter, QPointF(m_body.left(), m_body.top() + m_y - line.height() - line.y()));
    }
}

void TextPrintJob::placeLine(qreal height)
{
    if (m_page == 0) {
        m_page = 1;
        m_y = 0;
    } else if (m_y > 0 && m_y + height > m_body.height()) {
        finishPage();
        ++m_page;
        m_y = 0;
    }
    m_y += height;
}

void TextPrintJob::finishPage()
{
    // Pages outside the range were never started and get no number.
    if (!m_pageStarted || !m_painter.isActive())
        return;
    const QString number = QString::number(m_page);
    const QFontMetricsF metrics(m_painter.font(), m_printer);
    // Right-aligned to the body, its baseline one ascent plus 5/72 inch below the body.
    m_painter.drawText(QPointF(m_body.right() - metrics.horizontalAdvance(number),
                           m_body.bottom() + metrics.ascent() + 5 * m_printer->logicalDpiY() / 72.0),
        number);
    m_pageStarted = false;
}
