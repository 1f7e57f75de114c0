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
#include <cmath>

namespace {

// As a plain text edit lays out its text.
constexpr qreal Margin = 4;
constexpr qreal TabStop = 80;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

struct KeyMove
{
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
};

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

bool isViewKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
        return true;
    return std::any_of(std::begin(KeyMoves), std::end(KeyMoves),
        [event](const KeyMove &key) { return event->matches(key.move) || event->matches(key.select); });
}

} // namespace

LiteralTextView::LiteralTextView(QWidget *parent) : QAbstractScrollArea(parent)
{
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
    verticalScrollBar()->setSingleStep(1);
    m_loader.setInterval(0);
    connect(&m_loader, &QTimer::timeout, this, &LiteralTextView::indexNextSlice);
    setParagraphs(QString());
}

LiteralTextView::~LiteralTextView() = default;

void LiteralTextView::setParagraphs(const QString &paragraphs)
{
    const QString before = m_rows.text();
    m_loader.stop();
    m_rows.reset(paragraphs);
    m_rows.indexMore(FirstSlice);
    m_anchor = m_position = 0;
    m_goalX.reset();
    m_selecting = false;
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (isLoading())
        m_loader.start();
    if (QAccessible::isActive() && !(before.isEmpty() && paragraphs.isEmpty())) {
        // The texts are shared, not copied.
        QAccessibleTextUpdateEvent changed(this, 0, before, paragraphs);
        QAccessible::updateAccessibility(&changed);
        QAccessibleTextCursorEvent cursor(this, 0);
        QAccessible::updateAccessibility(&cursor);
    }
}

void LiteralTextView::indexNextSlice()
{
    if (m_rows.indexMore(LaterSlice))
        m_loader.stop();
    updateScrollRange();
}

void LiteralTextView::indexThrough(qsizetype position)
{
    const qsizetype before = m_rows.count();
    while (!m_rows.knows(position))
        m_rows.indexMore(LaterSlice);
    if (m_rows.isComplete())
        m_loader.stop();
    if (m_rows.count() != before)
        updateScrollRange();
}

bool LiteralTextView::hasRowAfter(qsizetype index)
{
    if (index + 1 >= m_rows.count() && !m_rows.isComplete()) {
        m_rows.indexMore(LaterSlice);
        if (m_rows.isComplete())
            m_loader.stop();
        updateScrollRange();
    }
    return index + 1 < m_rows.count();
}

void LiteralTextView::updateScrollRange()
{
    // While rows are still being found, the last one known may come to the top; once all are known, the
    // last page is full.
    const qsizetype last = m_rows.count() - 1;
    const qsizetype maximum = m_rows.isComplete() ? topRowShowingLast(last) : last;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, int(std::max<qsizetype>(0, maximum)));
    bar->setPageStep(std::max(1, linesInSight() - 1));
}

QString LiteralTextView::rowText(qsizetype row) const
{
    const TextRows::Row found = m_rows.row(row);
    return m_rows.text().mid(found.start, found.end - found.start);
}

std::shared_ptr<QTextLayout> LiteralTextView::layOut(const TextRows::Row &row) const
{
    auto layout = std::make_shared<QTextLayout>(m_rows.text().mid(row.start, row.end - row.start), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(TabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const qreal width = std::max<qreal>(1, viewport()->width() - 2 * Margin);
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->endLayout();
    return layout;
}

LiteralTextView::Shown LiteralTextView::shown(qsizetype index, const TextRows::Row &row, qreal top) const
{
    Shown result {index, row, layOut(row), top, 0};
    result.height = result.layout->boundingRect().height();
    return result;
}

qreal LiteralTextView::topMargin(qsizetype topRow) const
{
    return topRow == 0 ? Margin : 0;
}

QList<LiteralTextView::Shown> LiteralTextView::rowsInSight() const
{
    QList<Shown> rows;
    const qsizetype top = verticalScrollBar()->value();
    if (top >= m_rows.count())
        return rows;
    const qreal bottom = viewport()->height();
    TextRows::Row row = m_rows.row(top);
    for (qsizetype index = top; index < m_rows.count(); ++index) {
        if (index > top)
            row = m_rows.after(row);
        rows.append(
            shown(index, row, rows.isEmpty() ? topMargin(top) : rows.last().top + rows.last().height));
        if (rows.last().top + rows.last().height >= bottom)
            break;
    }
    return rows;
}

qsizetype LiteralTextView::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

qsizetype LiteralTextView::lastVisibleRow() const
{
    const QList<Shown> rows = rowsInSight();
    return rows.isEmpty() ? firstVisibleRow() : rows.last().index;
}

bool LiteralTextView::isInSight(qsizetype position) const
{
    const qsizetype index = m_rows.indexOf(position);
    const QList<Shown> rows = rowsInSight();
    return std::any_of(rows.cbegin(), rows.cend(),
        [&](const Shown &row) { return row.index == index && row.top + row.height <= viewport()->height(); });
}

qsizetype LiteralTextView::topRowShowingLast(qsizetype index) const
{
    if (index <= 0)
        return 0;
    const qreal room = viewport()->height() - Margin;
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

void LiteralTextView::ensureVisible(qsizetype position)
{
    indexThrough(position);
    const qsizetype index = m_rows.indexOf(position);
    QScrollBar *bar = verticalScrollBar();
    if (index < bar->value()) {
        bar->setValue(int(index));
        return;
    }
    if (isInSight(position))
        return;
    bar->setValue(int(std::max(topRowShowingLast(index), qsizetype(bar->value()))));
}

int LiteralTextView::linesInSight() const
{
    return std::max(1, int(viewport()->height() / QFontMetricsF(font()).lineSpacing()));
}

void LiteralTextView::setSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype anchorBefore = m_anchor;
    const qsizetype positionBefore = m_position;
    const qsizetype size = m_rows.text().size();
    m_anchor = std::clamp<qsizetype>(anchor, 0, size);
    m_position = std::clamp<qsizetype>(position, 0, size);
    indexThrough(std::max(m_anchor, m_position));
    ensureVisible(m_position);
    viewport()->update();
    reportSelection(anchorBefore, positionBefore);
}

void LiteralTextView::reportSelection(qsizetype anchorBefore, qsizetype positionBefore) const
{
    if (!QAccessible::isActive())
        return;
    auto *self = const_cast<LiteralTextView *>(this);
    const bool hadSelection = anchorBefore != positionBefore;
    const bool selectionMoved = std::min(anchorBefore, positionBefore) != selectionStart()
        || std::max(anchorBefore, positionBefore) != selectionEnd();
    if ((hadSelection || hasSelection()) && selectionMoved) {
        QAccessibleTextSelectionEvent selected(self, int(selectionStart()), int(selectionEnd()));
        selected.setCursorPosition(int(m_position));
        QAccessible::updateAccessibility(&selected);
    }
    if (m_position != positionBefore) {
        QAccessibleTextCursorEvent moved(self, int(m_position));
        QAccessible::updateAccessibility(&moved);
    }
}

LiteralTextView::Span LiteralTextView::rowAt(qsizetype position)
{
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
    const std::shared_ptr<QTextLayout> layout = layOut(row);
    const QTextLine line = layout->lineForTextPosition(int(std::min(position, row.end) - row.start));
    if (!line.isValid())
        return {row.start, row.next};
    const qsizetype start = row.start + line.textStart();
    const bool lastOfRow = line.lineNumber() + 1 == layout->lineCount();
    return {start, lastOfRow ? row.next : start + line.textLength()};
}

QRect LiteralTextView::characterRect(qsizetype position) const
{
    for (const Shown &row : rowsInSight()) {
        if (position < row.row.start || position > row.row.end)
            continue;
        const int inRow = int(position - row.row.start);
        const QTextLine line = row.layout->lineForTextPosition(inRow);
        if (!line.isValid())
            return {};
        const qreal left = line.cursorToX(inRow);
        const qreal right = position < row.row.end ? line.cursorToX(inRow + 1) : left;
        return QRectF(Margin + left, row.top + line.y(), std::max<qreal>(1, right - left), line.height())
            .toAlignedRect();
    }
    return {};
}

void LiteralTextView::moveCursor(qsizetype position, bool extend)
{
    setSelection(extend ? m_anchor : position, position);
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
    m_goalX.reset();
    setSelection(0, m_rows.text().size());
}

TextMatch LiteralTextView::find(const QString &text, bool again, bool backward)
{
    const qsizetype start = hasSelection() ? selectionStart() : m_position;
    const qsizetype from = again || backward || !hasSelection() ? start : start + 1;
    const TextMatch match = findInText(m_rows.text(), text, from, backward);
    if (match.position < 0)
        return match;
    m_goalX.reset();
    setSelection(match.position, match.position + text.size());
    return match;
}

bool LiteralTextView::event(QEvent *event)
{
    // The view's own keys win over the window's shortcuts, as in any text view.
    if (event->type() == QEvent::ShortcutOverride && isViewKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void LiteralTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollRange();
        viewport()->update();
    }
}

void LiteralTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void LiteralTextView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void LiteralTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    const qsizetype selStart = selectionStart();
    const qsizetype selEnd = selectionEnd();
    for (const Shown &row : rowsInSight()) {
        QList<QTextLayout::FormatRange> selections;
        if (selStart < row.row.end && selEnd > row.row.start) {
            QTextLayout::FormatRange selected;
            selected.start = int(std::max(selStart, row.row.start) - row.row.start);
            selected.length = int(std::min(selEnd, row.row.end) - row.row.start) - selected.start;
            selected.format.setBackground(colours.brush(QPalette::Highlight));
            selected.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(selected);
        }
        if (row.row.next > row.row.end && selStart <= row.row.end && selEnd > row.row.end) {
            // The paragraph's end is selected: the selection goes on to the view's edge.
            QTextLayout::FormatRange paragraphEnd;
            paragraphEnd.start = int(std::max<qsizetype>(0, row.row.end - row.row.start - 1));
            paragraphEnd.length = 1;
            paragraphEnd.format.setBackground(colours.brush(QPalette::Highlight));
            paragraphEnd.format.setProperty(QTextFormat::FullWidthSelection, true);
            selections.append(paragraphEnd);
        }
        const QPointF origin(Margin, row.top);
        row.layout->draw(&painter, origin, selections);
        if (hasFocus() && m_position >= row.row.start
            && (m_position < row.row.next || (m_position == row.row.end && row.row.end == row.row.next)))
            row.layout->drawCursor(&painter, origin, int(m_position - row.row.start), 1);
    }
}

qsizetype LiteralTextView::positionAt(QPointF point) const
{
    const QList<Shown> rows = rowsInSight();
    if (rows.isEmpty())
        return 0;
    if (point.y() < rows.first().top)
        return rows.first().row.start;
    for (const Shown &row : rows) {
        if (point.y() >= row.top + row.height && &row != &rows.last())
            continue;
        const QPointF inRow = point - QPointF(Margin, row.top);
        for (int i = 0; i < row.layout->lineCount(); ++i) {
            const QTextLine line = row.layout->lineAt(i);
            if (inRow.y() < line.y() + line.height() || i + 1 == row.layout->lineCount())
                return row.row.start + line.xToCursor(inRow.x());
        }
    }
    return rows.last().row.end;
}

qsizetype LiteralTextView::lineEdge(qsizetype position, bool end) const
{
    const TextRows::Row row = m_rows.row(m_rows.indexOf(position));
    const std::shared_ptr<QTextLayout> layout = layOut(row);
    const QTextLine line = layout->lineForTextPosition(int(position - row.start));
    if (!line.isValid())
        return position;
    if (!end)
        return row.start + line.textStart();
    const qsizetype lineEnd = row.start + line.textStart() + line.textLength();
    // A wrapped line's end is the next line's start: the cursor stays on this line before its last blank.
    return line.lineNumber() + 1 < layout->lineCount() ? lineEnd - 1 : lineEnd;
}

qsizetype LiteralTextView::linesMoved(qsizetype position, int lines)
{
    qsizetype index = m_rows.indexOf(position);
    TextRows::Row row = m_rows.row(index);
    std::shared_ptr<QTextLayout> layout = layOut(row);
    QTextLine line = layout->lineForTextPosition(int(position - row.start));
    if (!m_goalX)
        m_goalX = line.cursorToX(int(position - row.start));
    int lineNumber = line.lineNumber();
    for (int step = 0; step < std::abs(lines); ++step) {
        if (lines > 0 && lineNumber + 1 < layout->lineCount()) {
            ++lineNumber;
        } else if (lines > 0) {
            if (!hasRowAfter(index))
                return m_rows.text().size();
            row = m_rows.after(row);
            ++index;
            layout = layOut(row);
            lineNumber = 0;
        } else if (lineNumber > 0) {
            --lineNumber;
        } else {
            if (index == 0)
                return 0;
            row = m_rows.row(--index);
            layout = layOut(row);
            lineNumber = layout->lineCount() - 1;
        }
    }
    line = layout->lineAt(lineNumber);
    qsizetype target = line.xToCursor(*m_goalX);
    if (lineNumber + 1 < layout->lineCount() && target >= line.textStart() + line.textLength())
        target = line.textStart() + line.textLength() - 1;
    return row.start + target;
}

qsizetype LiteralTextView::wordEdge(qsizetype position, bool forward) const
{
    const QString &text = m_rows.text();
    qsizetype at = position;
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

qsizetype LiteralTextView::keyTarget(QKeySequence::StandardKey move)
{
    const QString &text = m_rows.text();
    if (move != QKeySequence::MoveToNextLine && move != QKeySequence::MoveToPreviousLine
        && move != QKeySequence::MoveToNextPage && move != QKeySequence::MoveToPreviousPage)
        m_goalX.reset();
    switch (move) {
    case QKeySequence::MoveToNextChar:
        if (m_position < text.size() && text.at(m_position).isHighSurrogate())
            return std::min(m_position + 2, text.size());
        return std::min(m_position + 1, text.size());
    case QKeySequence::MoveToPreviousChar:
        if (m_position > 1 && text.at(m_position - 1).isLowSurrogate())
            return m_position - 2;
        return std::max<qsizetype>(m_position - 1, 0);
    case QKeySequence::MoveToNextWord:
        return wordEdge(m_position, true);
    case QKeySequence::MoveToPreviousWord:
        return wordEdge(m_position, false);
    case QKeySequence::MoveToNextLine:
        return linesMoved(m_position, 1);
    case QKeySequence::MoveToPreviousLine:
        return linesMoved(m_position, -1);
    case QKeySequence::MoveToNextPage:
    case QKeySequence::MoveToPreviousPage: {
        // A page on, and the view with it: the cursor keeps its place in sight.
        const int lines = linesInSight() - 1;
        const qsizetype from = m_rows.indexOf(m_position);
        const qsizetype target
            = linesMoved(m_position, move == QKeySequence::MoveToNextPage ? lines : -lines);
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(int(bar->value() + m_rows.indexOf(target) - from));
        return target;
    }
    case QKeySequence::MoveToStartOfLine:
        return lineEdge(m_position, false);
    case QKeySequence::MoveToEndOfLine:
        return lineEdge(m_position, true);
    case QKeySequence::MoveToStartOfDocument:
        return 0;
    case QKeySequence::MoveToEndOfDocument:
        return text.size();
    default:
        return m_position;
    }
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
    for (const KeyMove &key : KeyMoves) {
        const bool extend = event->matches(key.select);
        if (!extend && !event->matches(key.move))
            continue;
        const bool sideways
            = key.move == QKeySequence::MoveToNextChar || key.move == QKeySequence::MoveToPreviousChar;
        if (sideways && !extend && hasSelection()) {
            // Without Shift, an arrow ends a selection at the side it points to.
            m_goalX.reset();
            moveCursor(key.move == QKeySequence::MoveToNextChar ? selectionEnd() : selectionStart(), false);
        } else {
            moveCursor(keyTarget(key.move), extend);
        }
        return;
    }
    event->ignore();
}

void LiteralTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_goalX.reset();
    m_selecting = true;
    moveCursor(positionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
}

void LiteralTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    // Dragged past the top or the bottom, the selection scrolls on.
    QScrollBar *bar = verticalScrollBar();
    if (event->position().y() < 0)
        bar->setValue(bar->value() - 1);
    else if (event->position().y() > viewport()->height())
        bar->setValue(bar->value() + 1);
    moveCursor(positionAt(event->position()), true);
}

void LiteralTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedParagraphs(), QClipboard::Selection);
}

void LiteralTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString &text = m_rows.text();
    const qsizetype at = positionAt(event->position());
    qsizetype start = at;
    qsizetype end = at;
    while (start > 0 && isWordCharacter(text.at(start - 1)))
        --start;
    while (end < text.size() && isWordCharacter(text.at(end)))
        ++end;
    if (start == end && end < text.size() && text.at(end) != u'\n')
        ++end;
    m_selecting = false;
    setSelection(start, end);
}

void LiteralTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copying = menu.addAction(
        tr("&Copy") + u'\t' + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText), this,
        &LiteralTextView::copy);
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
    viewport()->update();
}

void LiteralTextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
