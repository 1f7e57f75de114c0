/*
 * Turns caret keys into new caret and anchor positions over the text that TextRows holds. keyOf
 * matches a key event against pairs of move and select keys. move then either collapses a
 * selection or asks target for a new position, and target hands the work to character, word,
 * line-edge or row-walking helpers. Up, down and the page keys lay rows out through RowLayout and
 * keep a horizontal goal in m_goalX across calls, so a run of vertical moves goes back to its
 * starting column; any other key forgets that goal.
 */
#include "components/text/textcaret.h"

#include "components/text/rowlayout.h"

#include <QKeyEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Letters, digits and the underscore make words; every other character separates them, for both
// wordEdge and wordAround.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

struct KeyMove
{
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
};

// Each move key paired with its Shift form; keyOf scans in this order and takes the first pair
// that either key matches.
constexpr KeyMove KeyMoves[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
};

// Only vertical moves carry the goal column on to the next move; move resets it for every other
// key, so Left after Down starts a fresh column.
bool keepsColumn(QKeySequence::StandardKey move)
{
    return move == QKeySequence::MoveToNextLine || move == QKeySequence::MoveToPreviousLine
        || move == QKeySequence::MoveToNextPage || move == QKeySequence::MoveToPreviousPage;
}

} // namespace

std::optional<TextCaret::Key> TextCaret::keyOf(const QKeyEvent *event)
{
    for (const KeyMove &key : KeyMoves) {
        // The select key is tried first so a Shift chord reports extend; either match yields the
        // plain move key, so target only ever switches on move keys.
        const bool extend = event->matches(key.select);
        if (extend || event->matches(key.move))
            return Key {key.move, extend};
    }
    return std::nullopt;
}

void TextCaret::select(qsizetype anchor, qsizetype position)
{
    const qsizetype size = m_rows.text().size();
    // Both ends are clamped to the text: with 10 characters, select(-3, 42) gives anchor 0 and
    // caret 10.
    m_anchor = std::clamp<qsizetype>(anchor, 0, size);
    m_position = std::clamp<qsizetype>(position, 0, size);
}

std::pair<qsizetype, qsizetype> TextCaret::wordAround(qsizetype position) const
{
    const QString &text = m_rows.text();
    qsizetype start = position;
    qsizetype end = position;
    // Walks outward from position over word characters on both sides: in "foo bar" at 5 the result
    // is (4, 7).
    while (start > 0 && isWordCharacter(text.at(start - 1)))
        --start;
    while (end < text.size() && isWordCharacter(text.at(end)))
        ++end;
    // When neither side holds a word character, the single character at position is taken, unless
    // it is a line break or the text's end: in "a, b" at 2 this gives (2, 3).
    if (start == end && end < text.size() && text.at(end) != u'\n')
        ++end;
    return {start, end};
}

void TextCaret::move(Key key, const RowLayout &layout, int pageLines)
{
    const bool sideways
        = key.move == QKeySequence::MoveToNextChar || key.move == QKeySequence::MoveToPreviousChar;
    // Reset before the target is computed, so the result of a horizontal move becomes the origin
    // of the next vertical move's column.
    if (!keepsColumn(key.move))
        m_goalX.reset();
    // Left or Right without Shift on a selection collapses it to the side the key points to
    // instead of stepping: with anchor 3, caret 8 and Left, both end at 3.
    if (sideways && !key.extend && hasSelection()) {
        m_anchor = m_position = key.move == QKeySequence::MoveToNextChar ? selectionEnd() : selectionStart();
        return;
    }
    m_position = target(key.move, layout, pageLines);
    // With Shift only the caret moves, so the selection grows or shrinks around the fixed anchor.
    if (!key.extend)
        m_anchor = m_position;
}

qsizetype TextCaret::target(QKeySequence::StandardKey move, const RowLayout &layout, int pageLines)
{
    const QString &text = m_rows.text();
    switch (move) {
    case QKeySequence::MoveToNextChar:
        // A high surrogate at the caret starts a pair, and stepping two keeps the caret out of its
        // middle; min keeps a lone high surrogate at the text's end inside the text.
        if (m_position < text.size() && text.at(m_position).isHighSurrogate())
            return std::min(m_position + 2, text.size());
        return std::min(m_position + 1, text.size());
    case QKeySequence::MoveToPreviousChar:
        // m_position > 1 ensures two characters lie behind the caret before it steps back over a
        // pair.
        if (m_position > 1 && text.at(m_position - 1).isLowSurrogate())
            return m_position - 2;
        return std::max<qsizetype>(m_position - 1, 0);
    case QKeySequence::MoveToNextWord:
        return wordEdge(true);
    case QKeySequence::MoveToPreviousWord:
        return wordEdge(false);
    case QKeySequence::MoveToNextLine:
        return linesMoved(1, layout);
    case QKeySequence::MoveToPreviousLine:
        return linesMoved(-1, layout);
    case QKeySequence::MoveToNextPage:
        return linesMoved(pageLines, layout);
    case QKeySequence::MoveToPreviousPage:
        return linesMoved(-pageLines, layout);
    case QKeySequence::MoveToStartOfLine:
        return lineEdge(false, layout);
    case QKeySequence::MoveToEndOfLine:
        return lineEdge(true, layout);
    case QKeySequence::MoveToStartOfDocument:
        return 0;
    case QKeySequence::MoveToEndOfDocument:
        return text.size();
    // Keys outside the table leave the caret where it is.
    default:
        return m_position;
    }
}

bool TextCaret::hasRowAfter(qsizetype index)
{
    // Only when index is the last known row and indexing is unfinished is one more slice indexed;
    // the answer is true only if a row after index exists afterwards.
    if (index + 1 >= m_rows.count() && !m_rows.isComplete())
        m_rows.indexMore(m_slice);
    return index + 1 < m_rows.count();
}

qsizetype TextCaret::linesMoved(int lines, const RowLayout &layout)
{
    const QString &text = m_rows.text();
    qsizetype index = m_rows.indexOf(m_position);
    TextRows::Row row = m_rows.row(index);
    std::shared_ptr<QTextLayout> laidOut = layout.layOut(text, row);
    // Layout positions are relative to the row's start, so the caret's offset inside its row picks
    // the shown line.
    QTextLine line = laidOut->lineForTextPosition(int(m_position - row.start));
    // The goal x is taken only on the first vertical move of a run, so a short line passed on the
    // way does not pull the caret left for good.
    if (!m_goalX)
        m_goalX = line.cursorToX(int(m_position - row.start));
    int lineNumber = line.lineNumber();
    // Each step moves one shown line, and crosses into the next or previous row, laid out anew,
    // when the current layout runs out.
    for (int step = 0; step < std::abs(lines); ++step) {
        if (lines > 0 && lineNumber + 1 < laidOut->lineCount()) {
            ++lineNumber;
        } else if (lines > 0) {
            // Running past the last row puts the caret at the text's end; running above the first
            // row, at 0.
            if (!hasRowAfter(index))
                return text.size();
            row = m_rows.after(row);
            ++index;
            laidOut = layout.layOut(text, row);
            lineNumber = 0;
        } else if (lineNumber > 0) {
            --lineNumber;
        } else {
            if (index == 0)
                return 0;
            row = m_rows.row(--index);
            laidOut = layout.layOut(text, row);
            lineNumber = laidOut->lineCount() - 1;
        }
    }
    line = laidOut->lineAt(lineNumber);
    qsizetype target = line.xToCursor(*m_goalX);
    // On any line but a row's last, xToCursor may return the line's end, which is the next line's
    // start; stepping back one keeps the caret on the chosen line. With textStart 0 and length 20,
    // a result of 20 becomes 19.
    if (lineNumber + 1 < laidOut->lineCount() && target >= line.textStart() + line.textLength())
        target = line.textStart() + line.textLength() - 1;
    return row.start + target;
}

qsizetype TextCaret::lineEdge(bool end, const RowLayout &layout) const
{
    const TextRows::Row row = m_rows.row(m_rows.indexOf(m_position));
    const std::shared_ptr<QTextLayout> laidOut = layout.layOut(m_rows.text(), row);
    const QTextLine line = laidOut->lineForTextPosition(int(m_position - row.start));
    // When no line covers the caret's offset, the caret stays in place.
    if (!line.isValid())
        return m_position;
    if (!end)
        return row.start + line.textStart();
    const qsizetype lineEnd = row.start + line.textStart() + line.textLength();
    // A wrapped line's end is the next line's start: the caret stays on this line before its last blank.
    return line.lineNumber() + 1 < laidOut->lineCount() ? lineEnd - 1 : lineEnd;
}

qsizetype TextCaret::wordEdge(bool forward) const
{
    const QString &text = m_rows.text();
    qsizetype at = m_position;
    // Forward skips the rest of the word and then the separators after it; backward skips
    // separators and then the word. In "foo  bar", from 1 forward gives 5, and from 5 backward
    // gives 0.
    if (forward) {
        while (at < text.size() && isWordCharacter(text.at(at)))
            ++at;
        while (at < text.size() && !isWordCharacter(text.at(at)))
            ++at;
    } else {
        while (at > 0 && !isWordCharacter(text.at(at - 1)))
            --at;
        while (at > 0 && isWordCharacter(text.at(at - 1)))
            --at;
    }
    return at;
}
