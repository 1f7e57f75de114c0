/*
 * Borrows the TextRows by reference, so a ScreenRows must not outlive them, and lays out rows at
 * the viewport width less a margin on each side. inSight stacks the rows from the top row down,
 * and isInSight, characterRect, positionAt and paint all work from its list, so each call lays the
 * rows out again.
 */
#include "components/text/screenrows.h"

#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <algorithm>

namespace {

// The selection's part of a row: its characters, and the view's width after the row when the paragraph's end
// is selected.
QList<QTextLayout::FormatRange> selectionFormats(
    const TextRows::Row &row, const QPalette &colours, qsizetype start, qsizetype end)
{
    QList<QTextLayout::FormatRange> selections;
    // The part of the selection inside the row, in row offsets. For example, selecting 5 to 12 on
    // a row from 8 to 20 gives start 0 and length 4.
    if (start < row.end && end > row.start) {
        QTextLayout::FormatRange selected;
        selected.start = int(std::max(start, row.start) - row.start);
        selected.length = int(std::min(end, row.end) - row.start) - selected.start;
        selected.format.setBackground(colours.brush(QPalette::Highlight));
        selected.format.setForeground(colours.brush(QPalette::HighlightedText));
        selections.append(selected);
    }
    // When a break follows the row and the selection runs past the row's end, the last character
    // is drawn with a full-width highlight, so the highlight reaches the viewport's right edge.
    // For an empty row, that character is offset 0.
    if (row.next > row.end && start <= row.end && end > row.end) {
        QTextLayout::FormatRange paragraphEnd;
        paragraphEnd.start = int(std::max<qsizetype>(0, row.end - row.start - 1));
        paragraphEnd.length = 1;
        paragraphEnd.format.setBackground(colours.brush(QPalette::Highlight));
        paragraphEnd.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(paragraphEnd);
    }
    return selections;
}

} // namespace

ScreenRows::ScreenRows(const TextRows &rows, const QFont &font, QSizeF viewport, qsizetype top)
    : m_rows(rows), m_layout(font, viewport.width() - 2 * Margin), m_height(viewport.height()), m_top(top)
{ }

ScreenRows::Shown ScreenRows::shown(qsizetype index, const TextRows::Row &row, qreal top) const
{
    Shown result {index, row, m_layout.layOut(m_rows.text(), row), top, 0};
    // The row's height is the height of all its wrapped lines.
    result.height = result.layout->boundingRect().height();
    return result;
}

QList<ScreenRows::Shown> ScreenRows::inSight() const
{
    QList<Shown> rows;
    // A top row past the known rows shows nothing.
    if (m_top >= m_rows.count())
        return rows;
    TextRows::Row row = m_rows.row(m_top);
    for (qsizetype index = m_top; index < m_rows.count(); ++index) {
        // Each row is stepped to from the one before it.
        if (index > m_top)
            row = m_rows.after(row);
        rows.append(
            shown(index, row, rows.isEmpty() ? topMargin(m_top) : rows.last().top + rows.last().height));
        // Stops at the first row that reaches the bottom, so the last row may be only partly in
        // sight.
        if (rows.last().top + rows.last().height >= m_height)
            break;
    }
    return rows;
}

bool ScreenRows::isInSight(qsizetype position) const
{
    const qsizetype index = m_rows.indexOf(position);
    const QList<Shown> rows = inSight();
    return std::any_of(rows.cbegin(), rows.cend(),
        [&](const Shown &row) { return row.index == index && row.top + row.height <= m_height; });
}

qsizetype ScreenRows::topRowShowingLast(qsizetype index) const
{
    if (index <= 0)
        return 0;
    // Rows are added from `index` upward while they fit the height less a bottom margin. For
    // example, with a height of 100 and rows 30 high, row 9 gets rows 8 and 7 above it (90 ≤ 96),
    // but not row 6 (120), so the result is 7.
    const qreal room = m_height - Margin;
    qreal height = shown(index, m_rows.row(index), 0).height;
    qsizetype top = index;
    while (top > 0) {
        const qreal above = shown(top - 1, m_rows.row(top - 1), 0).height;
        if (height + above + topMargin(top - 1) > room)
            break;
        height += above;
        --top;
    }
    return top;
}

QRect ScreenRows::characterRect(qsizetype position) const
{
    for (const Shown &row : inSight()) {
        // A row holds positions from its start up to and including its end, the place just after
        // its last character.
        if (position < row.row.start || position > row.row.end)
            continue;
        const int inRow = int(position - row.row.start);
        const QTextLine line = row.layout->lineForTextPosition(inRow);
        if (!line.isValid())
            return {};
        const qreal left = line.cursorToX(inRow);
        // At a row's end the width is zero, so the max makes it 1 pixel.
        const qreal right = position < row.row.end ? line.cursorToX(inRow + 1) : left;
        return QRectF(Margin + left, row.top + line.y(), std::max<qreal>(1, right - left), line.height())
            .toAlignedRect();
    }
    return {};
}

qsizetype ScreenRows::positionAt(QPointF point) const
{
    const QList<Shown> rows = inSight();
    if (rows.isEmpty())
        return 0;
    // A point above the first row maps to that row's start.
    if (point.y() < rows.first().top)
        return rows.first().row.start;
    for (const Shown &row : rows) {
        // Rows that end above the point are skipped; the last row takes any point below it.
        if (point.y() >= row.top + row.height && &row != &rows.last())
            continue;
        const QPointF inRow = point - QPointF(Margin, row.top);
        for (int i = 0; i < row.layout->lineCount(); ++i) {
            const QTextLine line = row.layout->lineAt(i);
            // The point's line is the one whose bottom is below it, or the row's last line.
            if (inRow.y() < line.y() + line.height() || i + 1 == row.layout->lineCount())
                return row.row.start + line.xToCursor(inRow.x());
        }
    }
    return rows.last().row.end;
}

void ScreenRows::paint(QPainter *painter, const QPalette &colours, qsizetype selectionStart,
    qsizetype selectionEnd, std::optional<qsizetype> caret) const
{
    painter->setPen(colours.color(QPalette::Text));
    for (const Shown &row : inSight()) {
        const QPointF origin(Margin, row.top);
        row.layout->draw(painter, origin, selectionFormats(row.row, colours, selectionStart, selectionEnd));
        // With a break after the row, the positions up to row.next count as this row's. Without
        // one (end equals next), the caret at row.end is drawn here too.
        if (caret && *caret >= row.row.start
            && (*caret < row.row.next || (*caret == row.row.end && row.row.end == row.row.next)))
            row.layout->drawCursor(painter, origin, int(*caret - row.row.start), 1);
    }
}
