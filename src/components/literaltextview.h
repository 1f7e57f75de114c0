#pragma once

#include "core/textsearch.h"

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

// A read-only view of a text of any length, as its literal characters. A long text shows its start at once
// and the rest follows in slices while events run, so the window never waits for the whole text to be laid
// out. A line longer than a display row is cut into rows of the view only: the selection, its copy and the
// text given back keep the characters exactly as they were given.
class LiteralTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    // Characters a display row holds at most, and those shown at once and in each later slice.
    static constexpr qsizetype RowLimit = 1000;
    static constexpr qsizetype FirstSlice = 32 * 1024;
    static constexpr qsizetype LaterSlice = 256 * 1024;
    // Characters after which a row break also ends a block of the view's document; the rows of one block are
    // cut by line separators.
    static constexpr qsizetype BlockLimit = 2048;

    explicit LiteralTextView(QWidget *parent = nullptr);

    // The text with '\n' between paragraphs and no other line break.
    void setParagraphs(const QString &paragraphs);
    // The selected characters of the text as given; empty when nothing is selected.
    QString selectedParagraphs() const;
    // Selects the occurrence TextPane::find names; what is not shown yet is shown first.
    TextMatch find(const QString &text, bool again, bool backward);
    // Whether part of the text is still to be shown.
    bool isLoading() const { return m_shownUpTo < m_rows.size(); }

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    void showNextSlice();
    // The rows [from, to) as the view's document holds them. A block of the document for each row would cost
    // it about 140 bytes a row, more than the text of a short row itself: so a row break ends a block only
    // once the block holds BlockLimit characters, and the others become line separators, which take the
    // place of the break in the text and leave every position as it is in m_rows.
    QString documentText(qsizetype from, qsizetype to);
    // Where a position of the view falls in the text as given.
    qsizetype textPosition(qsizetype viewPosition) const;

    QString m_paragraphs;
    QString m_rows; // the paragraphs with the view's own row breaks
    QList<qsizetype> m_rowBreaks; // positions in m_rows of the breaks the view added, ascending
    qsizetype m_shownUpTo = 0;
    qsizetype m_blockLength = 0; // characters in the document's last block
    QTimer m_loader;
};
