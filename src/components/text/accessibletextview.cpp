/*
 * Exposes a read-only LiteralTextView to assistive technology through QAccessible's text
 * interface. Offsets are UTF-16 positions into the view's paragraphs, clamped to int. The static
 * report functions send change, caret and selection events; the view must call them itself,
 * passing its state from before the change. Text queries go through segmentAt, which turns an
 * offset and boundary type into a Segment that textOf cuts out.
 */
#include "components/text/accessibletextview.h"

#include "components/text/literaltextview.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>

namespace {

// Offsets beyond INT_MAX are reported as INT_MAX, because the interface's offsets are int.
int clampedOffset(qsizetype offset)
{
    return int(std::min<qsizetype>(offset, INT_MAX));
}

// True where a word or sentence starts or ends, unlike a plain boundary such as one between two
// spaces.
bool isItemEdge(const QTextBoundaryFinder &finder)
{
    return finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

} // namespace

AccessibleTextView::AccessibleTextView(LiteralTextView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{ }

QAccessibleInterface *AccessibleTextView::create(const QString &className, QObject *object)
{
    // create() has the shape of a QAccessible::InterfaceFactory and answers only for
    // LiteralTextView. Returning nullptr leaves every other object to other factories.
    if (className == QLatin1String("LiteralTextView") && object && object->isWidgetType())
        return new AccessibleTextView(static_cast<LiteralTextView *>(object));
    return nullptr;
}

void AccessibleTextView::reportTextChanged(LiteralTextView *view, const QString &before)
{
    const QString &after = view->paragraphs();
    // Nothing is sent when no accessibility client is active, or when an empty text stays empty.
    if (!QAccessible::isActive() || (before.isEmpty() && after.isEmpty()))
        return;
    // The texts are shared, not copied.
    QAccessibleTextUpdateEvent changed(view, 0, before, after);
    QAccessible::updateAccessibility(&changed);
    // After the text is replaced, the caret is reported at 0.
    QAccessibleTextCursorEvent cursor(view, 0);
    QAccessible::updateAccessibility(&cursor);
}

void AccessibleTextView::reportCaretMoved(
    LiteralTextView *view, qsizetype startBefore, qsizetype endBefore, qsizetype positionBefore)
{
    if (!QAccessible::isActive())
        return;
    const bool hadSelection = startBefore != endBefore;
    const bool selectionMoved = startBefore != view->selectionStart() || endBefore != view->selectionEnd();
    // A selection event goes out when a selection existed before or exists now and its ends moved;
    // a caret move alone sends only the cursor event below.
    if ((hadSelection || view->hasSelection()) && selectionMoved) {
        QAccessibleTextSelectionEvent selected(view, int(view->selectionStart()), int(view->selectionEnd()));
        selected.setCursorPosition(int(view->cursorPosition()));
        QAccessible::updateAccessibility(&selected);
    }
    if (view->cursorPosition() != positionBefore) {
        QAccessibleTextCursorEvent moved(view, int(view->cursorPosition()));
        QAccessible::updateAccessibility(&moved);
    }
}

LiteralTextView *AccessibleTextView::view() const
{
    return static_cast<LiteralTextView *>(widget());
}

void *AccessibleTextView::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleTextView::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    // The role given at construction is EditableText; these flags mark the text as read-only,
    // multi-line and selectable.
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void AccessibleTextView::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Only index 0 exists; any other index, or no selection, leaves both offsets at 0.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    *startOffset = clampedOffset(view()->selectionStart());
    *endOffset = clampedOffset(view()->selectionEnd());
}

int AccessibleTextView::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

void AccessibleTextView::addSelection(int startOffset, int endOffset)
{
    // The view has one selection: another replaces it.
    view()->setSelection(startOffset, endOffset);
}

void AccessibleTextView::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret.
    if (selectionIndex == 0)
        view()->setSelection(view()->cursorPosition(), view()->cursorPosition());
}

void AccessibleTextView::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->setSelection(startOffset, endOffset);
}

int AccessibleTextView::cursorPosition() const
{
    return clampedOffset(view()->cursorPosition());
}

void AccessibleTextView::setCursorPosition(int position)
{
    // An empty selection at position moves the caret there.
    view()->setSelection(position, position);
}

QString AccessibleTextView::text(int startOffset, int endOffset) const
{
    const QString &text = view()->paragraphs();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, text.size());
    // A negative end means up to the text's end. For example, text(3, -1) on "abcdef" gives "def",
    // and an end before the start gives an empty string.
    const qsizetype end = endOffset < 0 ? text.size() : std::clamp<qsizetype>(endOffset, start, text.size());
    return text.mid(start, end - start);
}

int AccessibleTextView::characterCount() const
{
    return clampedOffset(view()->paragraphs().size());
}

AccessibleTextView::Segment AccessibleTextView::characterAt(qsizetype offset) const
{
    const QString &text = view()->paragraphs();
    // At or past the end the segment is empty. A surrogate pair counts as one character from
    // either half: with a pair at 4 and 5, offsets 4 and 5 both give 4 to 6.
    if (offset >= text.size())
        return {text.size(), text.size()};
    qsizetype start = offset;
    if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
        --start;
    qsizetype end = start + 1;
    if (end < text.size() && text.at(start).isHighSurrogate() && text.at(end).isLowSurrogate())
        ++end;
    return {start, end};
}

AccessibleTextView::Segment AccessibleTextView::textUnitAt(
    qsizetype offset, QAccessible::TextBoundaryType boundaryType) const
{
    // Words and sentences are looked for within the display row that holds the offset: it is short, and a row
    // is cut at a blank where the text has one.
    const LiteralTextView::Span row = view()->rowAt(offset);
    const QString &text = view()->paragraphs();
    if (offset >= row.end) // the line break after the row, or the text's end
        return offset < text.size() ? Segment {offset, offset + 1} : Segment {offset, offset};
    const qsizetype length = row.end - row.start;
    // The finder sees only the row, so its positions are relative to row.start and are shifted
    // back in the result.
    QTextBoundaryFinder finder(
        boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence,
        text.constData() + row.start, length);
    finder.setPosition(offset - row.start);
    // Walks back from the offset to the start of the word or sentence that holds it, or to the
    // row's start.
    while (!isItemEdge(finder) && finder.position() > 0)
        finder.toPreviousBoundary();
    const qsizetype start = finder.position();
    // Then walks forward to that unit's end or the row's end; a position of -1, meaning the finder
    // ran off the row, is read as the row's end.
    do
        finder.toNextBoundary();
    while (finder.position() >= 0 && finder.position() < length && !isItemEdge(finder));
    const qsizetype end = finder.position() < 0 ? length : finder.position();
    return {row.start + start, row.start + std::max(start + 1, end)};
}

AccessibleTextView::Segment AccessibleTextView::paragraphAt(qsizetype offset) const
{
    const QString &text = view()->paragraphs();
    // Spans from the character after the previous line break up to and including the next one. For
    // example, in "ab\ncd\n", offset 4 gives 3 to 6.
    const qsizetype start = offset == 0 ? 0 : text.lastIndexOf(u'\n', offset - 1) + 1;
    const qsizetype lineBreak = text.indexOf(u'\n', offset);
    return {start, lineBreak < 0 ? text.size() : lineBreak + 1};
}

AccessibleTextView::Segment AccessibleTextView::segmentAt(
    qsizetype offset, QAccessible::TextBoundaryType boundaryType) const
{
    const qsizetype size = view()->paragraphs().size();
    // Offsets outside 0 to the text's size give the default Segment, the same one used below for
    // no text before or after.
    if (offset < 0 || offset > size)
        return {};
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        return characterAt(offset);
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary:
        return textUnitAt(offset, boundaryType);
    case QAccessible::LineBoundary: {
        const LiteralTextView::Span line = view()->lineAt(offset);
        return {line.start, line.end};
    }
    case QAccessible::ParagraphBoundary:
        return paragraphAt(offset);
    case QAccessible::NoBoundary:
        // NoBoundary stands for the whole text.
        return {0, size};
    }
    return {};
}

QString AccessibleTextView::textOf(Segment segment, int *startOffset, int *endOffset) const
{
    *startOffset = clampedOffset(segment.start);
    *endOffset = clampedOffset(segment.end);
    // A negative start marks no segment; both offsets are still written, clamped.
    if (segment.start < 0)
        return {};
    return view()->paragraphs().mid(segment.start, segment.end - segment.start);
}

QString AccessibleTextView::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    // -1 is read as the text's end.
    const qsizetype at = offset == -1 ? view()->paragraphs().size() : offset;
    return textOf(segmentAt(at, boundaryType), startOffset, endOffset);
}

QString AccessibleTextView::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    const qsizetype at = offset == -1 ? view()->paragraphs().size() : offset;
    const Segment here = segmentAt(at, boundaryType);
    // Nothing comes before a unit that starts the text, and NoBoundary already spans all of it.
    // Otherwise the unit that holds the character just before this one is returned.
    if (here.start <= 0 || boundaryType == QAccessible::NoBoundary)
        return textOf({}, startOffset, endOffset);
    return textOf(segmentAt(here.start - 1, boundaryType), startOffset, endOffset);
}

QString AccessibleTextView::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    const qsizetype size = view()->paragraphs().size();
    const qsizetype at = offset == -1 ? size : offset;
    const Segment here = segmentAt(at, boundaryType);
    // Likewise, nothing follows a unit that reaches the text's end. Otherwise the unit starting at
    // this one's end is returned.
    if (here.start < 0 || here.end >= size || boundaryType == QAccessible::NoBoundary)
        return textOf({}, startOffset, endOffset);
    return textOf(segmentAt(here.end, boundaryType), startOffset, endOffset);
}

QRect AccessibleTextView::characterRect(int offset) const
{
    const QRect inViewport = view()->characterRect(offset);
    // An empty rectangle from the view is passed on empty; any other is moved from viewport to
    // screen coordinates.
    if (inViewport.isEmpty())
        return {};
    return QRect(view()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

int AccessibleTextView::offsetAtPoint(const QPoint &point) const
{
    const QPoint inViewport = view()->viewport()->mapFromGlobal(point);
    // Points outside the visible viewport give -1, meaning no character.
    if (!view()->viewport()->rect().contains(inViewport))
        return -1;
    return clampedOffset(view()->positionAt(inViewport));
}

void AccessibleTextView::scrollToSubstring(int startIndex, int endIndex)
{
    // The start is scrolled to last, so it is the position requested last when the whole substring
    // cannot be shown.
    view()->scrollToPosition(endIndex);
    view()->scrollToPosition(startIndex);
}

QString AccessibleTextView::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The text has no formats: one run without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
