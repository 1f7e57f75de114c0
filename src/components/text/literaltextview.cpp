/*
 * Shows a long text by keeping a TextRows index of its display rows and a TextCaret over them, and
 * building a fresh ScreenRows from the current font, viewport size and scroll value whenever
 * something must be laid out, painted or hit-tested. The vertical scroll bar's value is the index
 * of the top display row. Rows are indexed in slices: a first slice at once, later slices from a
 * zero-interval timer, and more on demand whenever a position beyond them is needed. Each caret or
 * selection change goes through setSelection or showCaret, which index as far as the selection
 * end, scroll the caret into sight, repaint and report the move to assistive technology.
 */
#include "components/text/literaltextview.h"

#include "components/text/accessibletextview.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace {

// The keys the view handles itself, so that event() can claim them before the window's shortcuts:
// copy, select all and any key TextCaret turns into a caret move.
bool isViewKey(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)
        || TextCaret::keyOf(event).has_value();
}

} // namespace

LiteralTextView::LiteralTextView(QWidget *parent) : QAbstractScrollArea(parent), m_caret(m_rows, LaterSlice)
{
    // A function-local static, so the accessibility factory is installed only once, when the first
    // view is built.
    static const bool accessibleAsText = [] {
        QAccessible::installFactory(AccessibleTextView::create);
        return true;
    }();
    (void)accessibleAsText;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // One step is one display row, because the scroll value is a row index.
    verticalScrollBar()->setSingleStep(1);
    // With a zero interval, each later slice is indexed once pending events are processed, so the
    // view stays responsive while a long text is indexed.
    m_loader.setInterval(0);
    connect(&m_loader, &QTimer::timeout, this, &LiteralTextView::indexNextSlice);
    // Starts from an empty text, so the rows, the caret and the scroll range are set up before any
    // text is given.
    setParagraphs(QString());
}

LiteralTextView::~LiteralTextView() = default;

void LiteralTextView::setParagraphs(const QString &paragraphs)
{
    // Taken before the rows are reset, so assistive technology can be told what the old text was.
    const QString before = m_rows.text();
    m_loader.stop();
    m_rows.reset(paragraphs);
    // Only the first slice is indexed now, so the start of a long text shows at once; the timer
    // indexes the rest only if rows are left.
    m_rows.indexMore(FirstSlice);
    m_caret.select(0, 0);
    m_caret.forgetColumn();
    m_selecting = false;
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (isLoading())
        m_loader.start();
    AccessibleTextView::reportTextChanged(this, before);
}

void LiteralTextView::indexNextSlice()
{
    m_rows.indexMore(LaterSlice);
    rowsIndexed();
}

void LiteralTextView::indexThrough(qsizetype position)
{
    const qsizetype before = m_rows.count();
    // Indexes synchronously, slice after slice, until the row holding `position` is known. A
    // position deep in a long text may take many slices.
    while (!m_rows.knows(position))
        m_rows.indexMore(LaterSlice);
    // The scroll range is updated only when rows were actually added.
    if (m_rows.count() != before)
        rowsIndexed();
}

void LiteralTextView::rowsIndexed()
{
    if (m_rows.isComplete())
        m_loader.stop();
    updateScrollRange();
}

void LiteralTextView::updateScrollRange()
{
    // While rows are still being found, the last one known may come to the top; once all are known, the
    // last page is full.
    const qsizetype last = m_rows.count() - 1;
    // For example, with rows 0 to 9 all known and three rows fitting the viewport, the maximum is
    // 7, so row 9 ends up at the bottom; while indexing goes on, the maximum is 9.
    const qsizetype maximum = m_rows.isComplete() ? screen().topRowShowingLast(last) : last;
    QScrollBar *bar = verticalScrollBar();
    // A negative maximum, as with no rows, becomes 0.
    bar->setRange(0, int(std::max<qsizetype>(0, maximum)));
    // A page is one line less than the viewport holds, so one line stays in sight across a page;
    // the step is at least 1.
    bar->setPageStep(std::max(1, linesInSight() - 1));
}

QString LiteralTextView::rowText(qsizetype row) const
{
    const TextRows::Row found = m_rows.row(row);
    return m_rows.text().mid(found.start, found.end - found.start);
}

ScreenRows LiteralTextView::screen() const
{
    // Cheap to build: the ScreenRows only borrows the rows and lays nothing out until asked, so a
    // new one is made for each query.
    return ScreenRows(m_rows, font(), viewport()->size(), verticalScrollBar()->value());
}

qsizetype LiteralTextView::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

qsizetype LiteralTextView::lastVisibleRow() const
{
    const QList<ScreenRows::Shown> rows = screen().inSight();
    // With no rows in sight, as when the top row is past the known rows, this falls back to the
    // top row.
    return rows.isEmpty() ? firstVisibleRow() : rows.last().index;
}

bool LiteralTextView::isInSight(qsizetype position) const
{
    return screen().isInSight(position);
}

void LiteralTextView::ensureVisible(qsizetype position)
{
    // Indexes first, so that indexOf can find the row.
    indexThrough(position);
    const qsizetype index = m_rows.indexOf(position);
    QScrollBar *bar = verticalScrollBar();
    // A row above the top becomes the new top row.
    if (index < bar->value()) {
        bar->setValue(int(index));
        return;
    }
    if (isInSight(position))
        return;
    // A row below the viewport becomes the last row wholly in sight. The max keeps the view from
    // scrolling back up when that row is taller than the viewport.
    bar->setValue(int(std::max(screen().topRowShowingLast(index), qsizetype(bar->value()))));
}

int LiteralTextView::linesInSight() const
{
    // Counts whole lines of the font, floored, and never less than 1. For example, 300 px at a
    // line spacing of 17 px gives 17.
    return std::max(1, int(viewport()->height() / QFontMetricsF(font()).lineSpacing()));
}

void LiteralTextView::setSelection(qsizetype anchor, qsizetype position)
{
    // The old caret is kept so showCaret can report where the selection and the cursor were.
    const TextCaret before = m_caret;
    m_caret.select(anchor, position);
    showCaret(before);
}

void LiteralTextView::showCaret(const TextCaret &before)
{
    // Rows are indexed through the selection end, which may lie past the cursor.
    indexThrough(m_caret.selectionEnd());
    ensureVisible(m_caret.position());
    viewport()->update();
    AccessibleTextView::reportCaretMoved(
        this, before.selectionStart(), before.selectionEnd(), before.position());
}

LiteralTextView::Span LiteralTextView::rowAt(qsizetype position)
{
    // An out-of-range position is clamped, so it yields the first or the last row.
    position = std::clamp<qsizetype>(position, 0, m_rows.text().size());
    indexThrough(position);
    const TextRows::Row row = m_rows.row(m_rows.indexOf(position));
    return {row.start, row.end};
}

LiteralTextView::Span LiteralTextView::lineAt(qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, m_rows.text().size());
    indexThrough(position);
    const TextRows::Row row = m_rows.row(m_rows.indexOf(position));
    const std::shared_ptr<QTextLayout> layout = screen().layout().layOut(m_rows.text(), row);
    // A position inside the line break after the row is taken as the row's end.
    const QTextLine line = layout->lineForTextPosition(int(std::min(position, row.end) - row.start));
    if (!line.isValid())
        return {row.start, row.next};
    const qsizetype start = row.start + line.textStart();
    // Only the row's last line runs on through the break to row.next; other lines end where the
    // next line starts. For example, a 100-character row wrapped after 60 gives position 70 the
    // span from start+60 to row.next.
    const bool lastOfRow = line.lineNumber() + 1 == layout->lineCount();
    return {start, lastOfRow ? row.next : start + line.textLength()};
}

QRect LiteralTextView::characterRect(qsizetype position) const
{
    return screen().characterRect(position);
}

qsizetype LiteralTextView::positionAt(QPointF point) const
{
    return screen().positionAt(point);
}

QString LiteralTextView::selectedParagraphs() const
{
    return hasSelection() ? m_rows.text().mid(selectionStart(), selectionEnd() - selectionStart())
                          : QString();
}

void LiteralTextView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedParagraphs());
}

void LiteralTextView::selectAll()
{
    m_caret.forgetColumn();
    setSelection(0, m_rows.text().size());
}

TextMatch LiteralTextView::find(const QString &text, bool again, bool backward)
{
    const qsizetype start = hasSelection() ? selectionStart() : cursorPosition();
    // Only a first forward search with a selection begins one character past the selection's
    // start. A repeated or backward search, or one with no selection, begins at that start itself.
    const qsizetype from = again || backward || !hasSelection() ? start : start + 1;
    const TextMatch match = findInText(m_rows.text(), text, from, backward);
    // A negative position means no match; the selection stays as it was.
    if (match.position < 0)
        return match;
    m_caret.forgetColumn();
    setSelection(match.position, match.position + text.size());
    return match;
}

bool LiteralTextView::event(QEvent *event)
{
    // The view's own keys win over the window's shortcuts, as in any text view.
    if (event->type() == QEvent::ShortcutOverride && isViewKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes the key arrive as a key press to this view instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void LiteralTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the row heights and the lines in sight.
    if (event->type() == QEvent::FontChange) {
        updateScrollRange();
        viewport()->update();
    }
}

void LiteralTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes the wrap width and the rows that fit.
    updateScrollRange();
}

void LiteralTextView::scrollContentsBy(int, int)
{
    // Nothing is moved pixel by pixel: painting reads the scroll value as the top row, so the
    // whole viewport is redrawn.
    viewport()->update();
}

void LiteralTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    // The selection is always painted, and the caret only while the view has focus.
    screen().paint(&painter, palette(), selectionStart(), selectionEnd(),
        hasFocus() ? std::optional(cursorPosition()) : std::nullopt);
}

void LiteralTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const std::optional<TextCaret::Key> key = TextCaret::keyOf(event);
    if (!key) {
        // Ignored keys go on to the parent widget.
        event->ignore();
        return;
    }
    const TextCaret before = m_caret;
    // The caret shares m_rows and may index more rows while it moves, so the scroll range is
    // updated if the row count changed.
    const qsizetype known = m_rows.count();
    m_caret.move(*key, screen().layout(), linesInSight() - 1);
    if (m_rows.count() != known)
        rowsIndexed();
    if (key->move == QKeySequence::MoveToNextPage || key->move == QKeySequence::MoveToPreviousPage) {
        // A page on, and the view with it: the caret keeps its place in sight.
        QScrollBar *bar = verticalScrollBar();
        // The view scrolls by as many rows as the caret crossed. For example, a caret moving from
        // row 10 to row 25 scrolls the top from 5 to 20.
        bar->setValue(
            int(bar->value() + m_rows.indexOf(m_caret.position()) - m_rows.indexOf(before.position())));
    }
    showCaret(before);
}

void LiteralTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_caret.forgetColumn();
    m_selecting = true;
    // With Shift, the anchor stays put and the selection is extended to the clicked position.
    moveCaret(positionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
}

void LiteralTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    // Dragged past the top or the bottom, the selection scrolls on.
    QScrollBar *bar = verticalScrollBar();
    // Each move event past an edge scrolls one row, and positionAt then gives the nearest position
    // in the rows now in sight.
    if (event->position().y() < 0)
        bar->setValue(bar->value() - 1);
    else if (event->position().y() > viewport()->height())
        bar->setValue(bar->value() + 1);
    moveCaret(positionAt(event->position()), true);
}

void LiteralTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // On platforms with a selection clipboard, the finished drag selection is put there.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedParagraphs(), QClipboard::Selection);
}

void LiteralTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto [start, end] = m_caret.wordAround(positionAt(event->position()));
    // The drag ends here, so mouse moves after a double click leave the word selection as it is.
    m_selecting = false;
    setSelection(start, end);
}

void LiteralTextView::moveCaret(qsizetype position, bool extend)
{
    // Without extend, the anchor and the position are the same, so the selection collapses to a
    // caret.
    setSelection(extend ? m_caret.anchor() : position, position);
}

void LiteralTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copying = menu.addAction(
        tr("&Copy") + u'\t' + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText), this,
        &LiteralTextView::copy);
    // Copy is enabled only with a selection, and Select All only when there is text.
    copying->setEnabled(hasSelection());
    menu.addSeparator();
    QAction *all = menu.addAction(
        tr("Select All") + u'\t' + QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText),
        this, &LiteralTextView::selectAll);
    all->setEnabled(!m_rows.text().isEmpty());
    menu.exec(event->globalPos());
}

void LiteralTextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Repainted because the caret is drawn only while the view has focus.
    viewport()->update();
}

void LiteralTextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
