#pragma once

#include "components/text/screenrows.h"
#include "components/text/textcaret.h"
#include "components/text/textrows.h"
#include "core/textsearch.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>

// A read-only view of a text of any length, as its literal characters. It shares the text it is given and
// keeps only an index of its display rows: it lays out and paints the rows in sight, nothing else, so a text
// costs the view little more than the text itself. A long text shows its start at once while the rest of its
// rows are indexed in slices with events running. A paragraph longer than RowLimit characters is cut into
// rows of the view only, and a row wider than the view wraps at its width: the selection, its copy and the
// text given back keep the characters exactly as they were given.
class LiteralTextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr qsizetype RowLimit = TextRows::RowLimit;
    // Characters whose rows are indexed at once, and in each later slice.
    static constexpr qsizetype FirstSlice = 64 * 1024;
    static constexpr qsizetype LaterSlice = 1024 * 1024;

    explicit LiteralTextView(QWidget *parent = nullptr);
    ~LiteralTextView() override;

    // The text with '\n' between paragraphs and no other line break.
    void setParagraphs(const QString &paragraphs);
    // The text as given, shared.
    const QString &paragraphs() const { return m_rows.text(); }
    // The selected characters of the text as given; empty when nothing is selected.
    QString selectedParagraphs() const;
    // Selects the occurrence TextPane::find names and scrolls it into sight.
    TextMatch find(const QString &text, bool again, bool backward);
    // Whether rows of the text are still to be indexed.
    bool isLoading() const { return !m_rows.isComplete(); }

    // The display rows known so far, and the characters of one of them.
    qsizetype rowCount() const { return m_rows.count(); }
    QString rowText(qsizetype row) const;
    // The display rows wholly or partly in sight.
    qsizetype firstVisibleRow() const;
    qsizetype lastVisibleRow() const;
    // Whether the row that holds `position` is wholly in sight.
    bool isInSight(qsizetype position) const;

    // Characters of the text from `start` up to `end`.
    struct Span
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // The display row that holds `position`, without the line break after it.
    Span rowAt(qsizetype position);
    // The line on screen that holds `position`, up to the next line's start.
    Span lineAt(qsizetype position);
    // Where the character at `position` is drawn in the viewport; empty when it is not in sight.
    QRect characterRect(qsizetype position) const;
    // The position nearest to a point of the viewport.
    qsizetype positionAt(QPointF point) const;
    void scrollToPosition(qsizetype position) { ensureVisible(position); }

    // The selection, as positions in the text: the anchor stays where it is when the selection is extended.
    void setSelection(qsizetype anchor, qsizetype position);
    qsizetype cursorPosition() const { return m_caret.position(); }
    qsizetype selectionStart() const { return m_caret.selectionStart(); }
    qsizetype selectionEnd() const { return m_caret.selectionEnd(); }
    bool hasSelection() const { return m_caret.hasSelection(); }

public slots:
    void copy() const;
    void selectAll();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void indexNextSlice();
    // Indexes the text at least as far as the row that holds `position`.
    void indexThrough(qsizetype position);
    // Rows were indexed: the scroll bar takes them in, and the loader stops once all are.
    void rowsIndexed();
    void updateScrollRange();

    ScreenRows screen() const;
    void ensureVisible(qsizetype position);

    int linesInSight() const;
    void moveCaret(qsizetype position, bool extend);
    // Shows where the caret and the selection went from `before`, and tells assistive technology.
    void showCaret(const TextCaret &before);

    TextRows m_rows;
    TextCaret m_caret;
    bool m_selecting = false;
    QTimer m_loader;
};
