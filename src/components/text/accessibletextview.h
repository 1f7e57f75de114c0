#pragma once

#include <QAccessibleWidget>

class LiteralTextView;

// What assistive technology reads of a LiteralTextView: a read-only text with its cursor and selection, read
// by character, word, sentence, line on screen or paragraph. Every answer is taken from the text the view
// holds, around the place asked for, so a long text is never copied whole unless a reader asks for all of it.
class AccessibleTextView : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleTextView(LiteralTextView *view);

    // The factory to install for QAccessible.
    static QAccessibleInterface *create(const QString &className, QObject *object);
    // Tell assistive technology, when it listens, that the view's text replaced `before`, and where the
    // cursor and the selection went from the selection and cursor position they had.
    static void reportTextChanged(LiteralTextView *view, const QString &before);
    static void reportCaretMoved(
        LiteralTextView *view, qsizetype startBefore, qsizetype endBefore, qsizetype positionBefore);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    using QAccessibleWidget::text;

private:
    struct Segment
    {
        qsizetype start = -1;
        qsizetype end = -1;
    };

    LiteralTextView *view() const;
    // The piece of the given kind that holds `offset`; start and end -1 when there is none.
    Segment segmentAt(qsizetype offset, QAccessible::TextBoundaryType boundaryType) const;
    Segment characterAt(qsizetype offset) const;
    Segment textUnitAt(qsizetype offset, QAccessible::TextBoundaryType boundaryType) const;
    Segment paragraphAt(qsizetype offset) const;
    QString textOf(Segment segment, int *startOffset, int *endOffset) const;
};
