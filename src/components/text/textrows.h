#pragma once

#include <QList>
#include <QString>

// The display rows of a text with '\n' between paragraphs: a paragraph longer than RowLimit characters goes
// on over several rows, cut after a blank or a tag's end when one lies in a row's second half. The rows are
// found a slice at a time, and only every Stride-th row's start is kept, so the index of a text of short rows
// costs a few bytes a row; the rows between two kept starts are found again when asked for. Positions are
// those of the text: a cut between two rows takes no character.
class TextRows
{
public:
    static constexpr qsizetype RowLimit = 1000;
    static constexpr qsizetype Stride = 32;

    struct Row
    {
        qsizetype start = 0;
        qsizetype end = 0; // where its characters end, before the paragraph's '\n' if it has one
        qsizetype next = 0; // the next row's start; the text's size for the last row
    };

    // Starts over with `text`, shared, not copied; no row is known yet.
    void reset(const QString &text);
    // Finds the rows of at least `characters` more characters of the text. True once every row is known.
    bool indexMore(qsizetype characters);
    bool isComplete() const { return m_complete; }
    // Whether the row that holds `position` is known.
    bool knows(qsizetype position) const { return m_complete || position < m_nextStart; }

    const QString &text() const { return m_text; }
    // The rows known so far; at least one once indexMore has run.
    qsizetype count() const { return m_count; }
    Row row(qsizetype index) const;
    // The row after `row`, which must not be the last one known.
    Row after(const Row &row) const { return rowAt(row.next); }
    // The known row that holds `position`; a position where a row is cut starts the row after the cut.
    qsizetype indexOf(qsizetype position) const;

    // Where a piece of a paragraph longer than `limit` characters from `start` is cut: after the last blank
    // or tag's end in the piece's second half, or after `limit` characters when there is none.
    static qsizetype cutAfter(QStringView text, qsizetype start, qsizetype limit);

private:
    Row rowAt(qsizetype start) const;

    QString m_text;
    QList<qsizetype> m_strideStarts; // the start of every Stride-th row
    qsizetype m_count = 0;
    qsizetype m_nextStart = 0; // the start of the first row not known yet
    bool m_complete = false;
};
