#pragma once

#include "components/text/textrows.h"

#include <QKeySequence>

#include <optional>

class QKeyEvent;
class RowLayout;

// The caret of a text shown in display rows, and the anchor of the selection it makes: where each key that
// moves it takes it. Left and right step over a character (a surrogate pair whole), the word keys over a word
// and the blanks after it, up and down and the page keys over lines as shown and keep the column they started
// in, home and end go to the line's edges and Ctrl with them to the text's. With Shift the anchor stays where
// it is; without it, left or right ends a selection at the side it points to.
class TextCaret
{
public:
    struct Key
    {
        QKeySequence::StandardKey move = QKeySequence::UnknownKey;
        bool extend = false; // with Shift: the selection grows or shrinks
    };
    // The caret key an event is, if it is one.
    static std::optional<Key> keyOf(const QKeyEvent *event);

    // Moving down may index more of `rows`, `slice` characters at a time.
    TextCaret(TextRows &rows, qsizetype slice) : m_rows(rows), m_slice(slice) { }

    qsizetype anchor() const { return m_anchor; }
    qsizetype position() const { return m_position; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_position); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_position); }
    bool hasSelection() const { return m_anchor != m_position; }

    // Puts the anchor and the caret at positions of the text, kept inside it. The caret moves from a known row:
    // the rows must be indexed as far as the caret before it does.
    void select(qsizetype anchor, qsizetype position);
    // The word around `position`, or the character there when it is no word and no line break.
    std::pair<qsizetype, qsizetype> wordAround(qsizetype position) const;
    // Up and down start again from where the caret is.
    void forgetColumn() { m_goalX.reset(); }
    // Moves for `key` over the rows as `layout` lays them out; a page key moves `pageLines` lines.
    void move(Key key, const RowLayout &layout, int pageLines);

private:
    qsizetype target(QKeySequence::StandardKey move, const RowLayout &layout, int pageLines);
    qsizetype linesMoved(int lines, const RowLayout &layout);
    qsizetype lineEdge(bool end, const RowLayout &layout) const;
    qsizetype wordEdge(bool forward) const;
    bool hasRowAfter(qsizetype index);

    TextRows &m_rows;
    qsizetype m_slice;
    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    std::optional<qreal> m_goalX; // where up and down keep the caret
};
