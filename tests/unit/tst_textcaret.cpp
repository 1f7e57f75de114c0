// The text view's caret over small texts: each key's move, the selection's anchor, the column that up and
// down keep, and the rows cut from a long paragraph or wrapped at the view's width.

#include "components/text/rowlayout.h"
#include "components/text/textcaret.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTest>

namespace {

// A move by its name, "+" before it for one with Shift.
TextCaret::Key keyNamed(QString name)
{
    // Maps the names used in the data rows to standard keys; Q_ASSERT stops debug builds on a
    // misspelt name.
    static const QHash<QString, QKeySequence::StandardKey> moves = {
        {"right", QKeySequence::MoveToNextChar},
        {"left", QKeySequence::MoveToPreviousChar},
        {"next word", QKeySequence::MoveToNextWord},
        {"previous word", QKeySequence::MoveToPreviousWord},
        {"down", QKeySequence::MoveToNextLine},
        {"up", QKeySequence::MoveToPreviousLine},
        {"page down", QKeySequence::MoveToNextPage},
        {"page up", QKeySequence::MoveToPreviousPage},
        {"home", QKeySequence::MoveToStartOfLine},
        {"end", QKeySequence::MoveToEndOfLine},
        {"text start", QKeySequence::MoveToStartOfDocument},
        {"text end", QKeySequence::MoveToEndOfDocument},
    };
    // "+right" gives the move for "right" with extend set, which moves the position and keeps the
    // anchor.
    const bool extend = name.startsWith(u'+');
    if (extend)
        name.remove(0, 1);
    Q_ASSERT(moves.contains(name));
    return {moves.value(name), extend};
}

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Wide enough for `columns` characters and not one more; no wrapping at all for 0.
RowLayout layoutOf(int columns)
{
    // Width is (columns + 0.5) advances of 'x' in the fixed font: at 12 columns, 12.5 advances fit
    // 12 characters but not a 13th. A width of 1e6 keeps every row here from wrapping.
    const qreal advance = QFontMetricsF(fixedFont()).horizontalAdvance(u'x');
    return RowLayout(fixedFont(), columns == 0 ? 1e6 : (columns + 0.5) * advance);
}

// One paragraph without a line break; the rows below expect the caret to treat positions 0-999 and
// 1000-1499 as two rows.
const QString LongParagraph = QString(1500, u'x'); // cut into rows of 1000 and 500 characters

} // namespace

class TestTextCaret : public QObject
{
    Q_OBJECT

private slots:
    void keysMoveTheCaretAndTheAnchor_data();
    void keysMoveTheCaretAndTheAnchor();
    void movingDownIndexesTheRowsItReaches();
    void wordAroundIsWhatADoubleClickSelects_data();
    void wordAroundIsWhatADoubleClickSelects();
    void keyEventsAreTheirMoves();
};

void TestTextCaret::keysMoveTheCaretAndTheAnchor_data()
{
    QTest::addColumn<QString>("text");
    // Its positions are 0 to 7 for "abcdef" plus its break, 7 to 9 for "ab", 10 to 16 for the last
    // "abcdef".
    QTest::addColumn<int>("columns"); // the view's width; 0 for rows that never wrap
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<qsizetype>("anchorAfter");
    QTest::addColumn<qsizetype>("positionAfter");

    // Position 1 is the surrogate pair's first half and 3 is 'b', so one step right from 1 lands
    // on 3, never between the halves.
    const QString smiley = QStringLiteral("a\U0001F600b");
    const QString columns = QStringLiteral("abcdef\nab\nabcdef");
    // Lines start at 0, 2, 4, 6 and 8; with three lines to a page, page down from 0 reaches 6 and
    // page up from 8 reaches 2.
    const QString fiveRows = QStringLiteral("a\nb\nc\nd\ne");
    // Positions 0-9 ("aaaa bbbb ") form the first line and 10-19 the second, so end on the first
    // line stops at 9, before the wrapping blank.
    const QString wrapped = QStringLiteral("aaaa bbbb cccc dddd"); // wraps after "bbbb " at 12 columns
    // Each row is: text, width in columns, anchor and position before, the keys pressed, anchor
    // and position after.
    auto row = [](const char *name, QString text, int columns, qsizetype anchor, qsizetype position,
                   QStringList keys, qsizetype anchorAfter, qsizetype positionAfter) {
        QTest::newRow(name) << text << columns << anchor << position << keys << anchorAfter << positionAfter;
    };

    // Sideways.
    row("right over a surrogate pair", smiley, 0, 1, 1, {"right"}, 3, 3);
    row("left over a surrogate pair", smiley, 0, 3, 3, {"left"}, 1, 1);
    row("right and left stop at the text's ends", "ab", 0, 2, 2, {"right", "left", "left", "left"}, 0, 0);
    row("right over a paragraph's end", columns, 0, 6, 6, {"right"}, 7, 7);
    // From 1, two extended steps right and one left leave the anchor at 1 and the position at 2.
    row("shift selects from the anchor", columns, 0, 1, 1, {"+right", "+right", "+left"}, 1, 2);
    // Without Shift a sideways key collapses the selection to its side: right goes to the larger
    // end, 4, left to the smaller, 2.
    row("right ends a selection at its end", columns, 0, 4, 2, {"right"}, 4, 4);
    row("left ends a selection at its start", columns, 0, 2, 4, {"left"}, 2, 2);
    // Words include underscores: from 0 the next word starts at 4 ("two_three"), then 15 ("four"),
    // skipping ", ".
    row("shift and a word on", "one two_three, four", 0, 0, 0, {"+next word", "+next word"}, 0, 15);
    row("a word back", "one two_three, four", 0, 15, 15, {"previous word"}, 4, 4);
    row("a word back over blanks and a line break", "one two\n  three", 0, 10, 10, {"previous word"}, 4, 4);
    // Up and down keep the column they started in, until a move of another kind.
    row("down through a short row keeps the column", columns, 0, 5, 5, {"down"}, 9, 9);
    row("down twice keeps the first column", columns, 0, 5, 5, {"down", "down"}, 15, 15);
    // Left from 9 gives 8, column 1, and the next down uses that column: 10 + 1 = 11.
    row("a move sideways forgets the column", columns, 0, 5, 5, {"down", "left", "down"}, 11, 11);
    // Column 4 goes down to 9, the end of "ab", and up again to column 4, so anchor and position
    // meet at 4.
    row("down and up again", columns, 0, 4, 4, {"+down", "+up"}, 4, 4);
    row("up from the first line goes to the start", columns, 0, 3, 3, {"up"}, 0, 0);
    row("down from the last line goes to the end", columns, 0, 12, 12, {"down"}, 16, 16);
    row("a page is three lines here", fiveRows, 0, 0, 0, {"page down"}, 6, 6);
    row("a page up", fiveRows, 0, 8, 8, {"+page up"}, 8, 2);
    row("a page past the end", fiveRows, 0, 6, 6, {"page down"}, 9, 9);
    // The line's and the text's edges.
    row("home and end", columns, 0, 8, 8, {"home", "+end"}, 7, 9);
    row("shift and the text's end and start", columns, 0, 8, 8, {"+text end", "+text start"}, 8, 0);
    // The empty text and an empty last line.
    row("nowhere to go in an empty text", "", 0, 0, 0,
        {"right", "left", "down", "up", "page down", "home", "end", "next word", "text end"}, 0, 0);
    row("down to an empty last line", "ab\n", 0, 1, 1, {"down"}, 3, 3);
    row("right onto an empty last line", "ab\n", 0, 2, 2, {"right", "end"}, 3, 3);
    row("up from an empty last line", "ab\n", 0, 3, 3, {"up"}, 0, 0);
    // A long paragraph goes on over rows of the view; its characters stay where they are.
    row("end of a cut row is the next row's start", LongParagraph, 0, 5, 5, {"end"}, 1000, 1000);
    row("down over a row's cut", LongParagraph, 0, 5, 5, {"down"}, 1005, 1005);
    row("home on the row after a cut", LongParagraph, 0, 1200, 1200, {"home"}, 1000, 1000);
    // Left from 1000 reaches 999, on the first row, so up from there goes to the text's start.
    row("left over a row's cut", LongParagraph, 0, 1000, 1000, {"left", "up"}, 0, 0);
    row("down from the last cut row goes to the end", LongParagraph, 0, 1005, 1005, {"down"}, 1500, 1500);
    // A row wider than the view goes on over lines: end stays on its line, before the blank that wraps it.
    row("end of a wrapped line", wrapped, 12, 0, 0, {"end"}, 9, 9);
    row("home of a wrapped line", wrapped, 12, 12, 12, {"home"}, 10, 10);
    // Down from column 2 reaches 12 on the second line; Shift+Right gives 13, then Shift+Up goes
    // back to column 3, position 3, while the anchor stays 12.
    row("down and up over a wrapped row's lines", wrapped, 12, 2, 2, {"down", "+right", "+up"}, 12, 3);
    // The first paragraph fills exactly 12 columns; 20 x's wrap after 12, so column 12 on their
    // first line is 25, the next line's start, and down stops at 24 instead.
    row("down past a wrapped line's end stays on it", "abcdefghijkl\n" + QString(20, u'x'), 12, 12, 12,
        {"down"}, 24, 24);
    // From column 7 of the wrapped row's second line, down reaches the one-character line "z",
    // starting at 20, and stops at its end, 21.
    row("down from a wrapped row's last line", wrapped + "\nz", 12, 17, 17, {"down"}, 21, 21);
}

void TestTextCaret::keysMoveTheCaretAndTheAnchor()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, position);
    QFETCH(QStringList, keys);
    QFETCH(qsizetype, anchorAfter);
    QFETCH(qsizetype, positionAfter);

    TextRows rows;
    rows.reset(text);
    // Asks for more rows than the text can have, so every row is known before moving; the call
    // must report success.
    QVERIFY(rows.indexMore(text.size() + 1));
    TextCaret caret(rows, text.size());
    caret.select(anchor, position);
    const RowLayout layout = layoutOf(columns);
    for (const QString &key : keys)
        caret.move(keyNamed(key), layout, 3);

    QCOMPARE(caret.anchor(), anchorAfter);
    QCOMPARE(caret.position(), positionAfter);
}

void TestTextCaret::movingDownIndexesTheRowsItReaches()
{
    const QString text = QStringLiteral("a\nb\nc\nd");
    TextRows rows;
    rows.reset(text);
    // Rows are indexed on demand: one row is counted here, and each move indexes the rows it
    // reaches.
    rows.indexMore(1);
    QCOMPARE(rows.count(), 1);
    TextCaret caret(rows, 1);

    caret.move(keyNamed("+down"), layoutOf(0), 3);
    QCOMPARE(caret.position(), 2);
    QCOMPARE(rows.count(), 2);
    // Three lines down from row 2 would pass the text's last row, so the position ends at the
    // text's end, 7, and indexing is complete; the anchor stays at 0 all along.
    caret.move(keyNamed("+page down"), layoutOf(0), 3);
    QCOMPARE(caret.position(), text.size());
    QVERIFY(rows.isComplete());
    QCOMPARE(caret.anchor(), 0);
}

void TestTextCaret::wordAroundIsWhatADoubleClickSelects_data()
{
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("end");
    // In "alpha, beta_2\n": a word, a mark, the line break, the text's end.
    QTest::newRow("a word's middle") << qsizetype(2) << qsizetype(0) << qsizetype(5);
    // At 5, on the comma, the word just before is taken; on the break at 13 the word before it is
    // taken too.
    QTest::newRow("a word's end") << qsizetype(5) << qsizetype(0) << qsizetype(5);
    QTest::newRow("a word with a digit and an underscore") << qsizetype(9) << qsizetype(7) << qsizetype(13);
    // A blank alone is taken: 6 to 7.
    QTest::newRow("a blank") << qsizetype(6) << qsizetype(6) << qsizetype(7);
    QTest::newRow("the line break") << qsizetype(13) << qsizetype(7) << qsizetype(13);
    QTest::newRow("the text's end") << qsizetype(14) << qsizetype(14) << qsizetype(14);
}

void TestTextCaret::wordAroundIsWhatADoubleClickSelects()
{
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, end);
    TextRows rows;
    rows.reset(QStringLiteral("alpha, beta_2\n"));
    // Far beyond the 14 characters, so the whole text is indexed.
    rows.indexMore(100);
    const TextCaret caret(rows, 100);

    QCOMPARE(caret.wordAround(position), std::make_pair(start, end));
}

void TestTextCaret::keyEventsAreTheirMoves()
{
    // keyOf turns a key event into a move and its extend flag, or into nothing for keys that are
    // no move, such as A or Ctrl+C.
    auto keyOf = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return TextCaret::keyOf(&event);
    };
    const auto shiftDown = keyOf(Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(shiftDown);
    QCOMPARE(shiftDown->move, QKeySequence::MoveToNextLine);
    QVERIFY(shiftDown->extend);
    const auto textEnd = keyOf(Qt::Key_End, Qt::ControlModifier);
    QVERIFY(textEnd);
    QCOMPARE(textEnd->move, QKeySequence::MoveToEndOfDocument);
    QVERIFY(!textEnd->extend);
    QVERIFY(!keyOf(Qt::Key_A, Qt::NoModifier));
    QVERIFY(!keyOf(Qt::Key_C, Qt::ControlModifier));
}

QTEST_MAIN(TestTextCaret)
#include "tst_textcaret.moc"
