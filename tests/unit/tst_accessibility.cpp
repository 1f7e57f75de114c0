// What assistive technology reads of the window's own controls: the list boxes under their names with Qt's
// whole interface of a combo box, and the text view as a text.

#include "browserfixture.h"
#include "components/text/literaltextview.h"
#include "windowcontrols.h"

#include <QAccessible>
#include <QComboBox>
#include <QTest>

namespace {

// Owns a shown LiteralTextView that holds the text; the width decides where lines wrap, and the
// wrapped-paragraph test narrows it to 200.
struct TextView
{
    LiteralTextView view;
    explicit TextView(const QString &text, int width = 800)
    {
        view.resize(width, 400);
        view.setParagraphs(text);
        view.show();
    }
    QAccessibleTextInterface *text() { return QAccessible::queryAccessibleInterface(&view)->textInterface(); }
};

// Puts one query's result as "start end text", so each data row compares a single string. which
// below 0 asks for the piece before, 0 for the piece at, and above 0 for the piece after. start
// and end begin at -2, so a call that leaves them untouched shows as -2.
QString at(QAccessibleTextInterface *text, int offset, QAccessible::TextBoundaryType type, int which)
{
    int start = -2;
    int end = -2;
    QString found = which < 0 ? text->textBeforeOffset(offset, type, &start, &end)
        : which == 0          ? text->textAtOffset(offset, type, &start, &end)
                              : text->textAfterOffset(offset, type, &start, &end);
    return QStringLiteral("%1 %2 %3").arg(start).arg(end).arg(found);
}

// Sample is 42 UTF-16 units long. Its lines start at 0, 25, 34 (empty) and 35, and the closing
// emoji is a surrogate pair at 40 and 41, so 42 is the end and 43 is past it.
const QString Sample = QStringLiteral("Hello world. Second one!\nline two\n\nlast \U0001F600");

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void listBoxesOfferQtsComboBoxUnderTheirNames_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("address") << "cboAddress"
                                 << "Address";
        QTest::newRow("links") << "cboLinksList"
                               << "Links";
    }

    // For both boxes, the test checks the accessible name, the current value, a popup list with
    // one child per item, and the show-menu and press actions.
    void listBoxesOfferQtsComboBoxUnderTheirNames()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        BrowserFixture f;
        f.start();
        // The two completed pages and the two added links are there so that each box can hold the
        // two or more items checked below; setCurrentIndex(1) needs them.
        f.engine()->complete(QStringLiteral("http://example.org/one"), QStringLiteral("One"));
        f.engine()->complete(QStringLiteral("http://example.org/two"), QStringLiteral("Two"));
        f.controls().cboLinksList->addItems(
            {QStringLiteral("http://example.org/a"), QStringLiteral("http://example.org/b")});
        auto *combo = f.browser()->findChild<QComboBox *>(box);
        QVERIFY(combo);
        QVERIFY(combo->count() >= 2);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(combo);
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Value), combo->currentText());
        // Child 0 is the popup list, and its children match the box's items one to one and in the
        // same order.
        QAccessibleInterface *list = accessible->child(0);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), combo->count());
        for (int i = 0; i < combo->count(); ++i)
            QCOMPARE(list->child(i)->text(QAccessible::Name), combo->itemText(i));
        QVERIFY(accessible->actionInterface());
        const QStringList actions = accessible->actionInterface()->actionNames();
        QVERIFY2(
            actions.contains(QAccessibleActionInterface::showMenuAction()), qPrintable(actions.join(',')));
        QVERIFY2(actions.contains(QAccessibleActionInterface::pressAction()), qPrintable(actions.join(',')));
        // The name holds when the box's text changes.
        combo->setCurrentIndex(1);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // Qt keeps one interface per object, so getting the same pointer back shows that the
        // change gave the box no new interface.
        QCOMPARE(QAccessible::queryAccessibleInterface(combo), accessible);
    }

    void theTextViewIsReadByItsPieces_data()
    {
        QTest::addColumn<int>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("which"); // -1 before, 0 at, 1 after
        QTest::addColumn<QString>("expected");
        const int c = QAccessible::CharBoundary;
        const int w = QAccessible::WordBoundary;
        const int s = QAccessible::SentenceBoundary;
        const int l = QAccessible::LineBoundary;
        const int p = QAccessible::ParagraphBoundary;
        const int n = QAccessible::NoBoundary;
        QTest::newRow("char at") << c << 1 << 0 << "1 2 e";
        QTest::newRow("char before") << c << 1 << -1 << "0 1 H";
        QTest::newRow("char after") << c << 1 << 1 << "2 3 l";
        // There is no character before offset 0, so start and end come back as -1 with empty text.
        QTest::newRow("char before start") << c << 0 << -1 << "-1 -1 ";
        // At the end offset 42 there is no character, so the answer is the empty range 42..42.
        QTest::newRow("char at end") << c << 42 << 0 << "42 42 ";
        // Offset 41 is the second half of the emoji; the whole pair, 40..42, is returned.
        QTest::newRow("surrogate pair whole") << c << 41 << 0 << QStringLiteral("40 42 \U0001F600");
        QTest::newRow("word at") << w << 8 << 0 << "6 11 world";
        QTest::newRow("word at its start") << w << 6 << 0 << "6 11 world";
        // A word boundary also counts the gap as a piece: before offset 8, inside "world" (6..11),
        // comes the single space at 5..6.
        QTest::newRow("word before") << w << 8 << -1 << "5 6  ";
        // After "world" comes the full stop together with its space, 11..13.
        QTest::newRow("word after") << w << 8 << 1 << "11 13 . ";
        QTest::newRow("sentence at") << s << 15 << 0 << "13 24 Second one!";
        QTest::newRow("sentence before") << s << 15 << -1 << "0 13 Hello world. ";
        QTest::newRow("line at") << l << 27 << 0 << "25 34 line two\n";
        QTest::newRow("line before") << l << 27 << -1 << "0 25 Hello world. Second one!\n";
        QTest::newRow("line after") << l << 27 << 1 << "34 35 \n";
        // Offset 40 is on the last line, so there is nothing after it and the answer is -1 -1.
        QTest::newRow("last line after") << l << 40 << 1 << "-1 -1 ";
        QTest::newRow("paragraph at") << p << 40 << 0 << QStringLiteral("35 42 last \U0001F600");
        QTest::newRow("paragraph before") << p << 35 << -1 << "34 35 \n";
        // NoBoundary returns the whole text whatever the offset.
        QTest::newRow("whole") << n << 3 << 0 << QStringLiteral("0 42 ") + Sample;
        QTest::newRow("past the end") << c << 43 << 0 << "-1 -1 ";
    }

    void theTextViewIsReadByItsPieces()
    {
        QFETCH(int, boundary);
        QFETCH(int, offset);
        QFETCH(int, which);
        QFETCH(QString, expected);
        TextView t(Sample);
        QAccessibleTextInterface *text = t.text();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), Sample.size());
        QCOMPARE(at(text, offset, QAccessible::TextBoundaryType(boundary), which), expected);
    }

    // A 60-word paragraph in a view 200 wide has to wrap. Reading line after line from offset 0
    // must give back exactly the paragraph and its newline, cut where the lines wrap on screen.
    void aWrappedParagraphIsReadLineByLineAsShown()
    {
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words.append(QStringLiteral("word%1").arg(i));
        const QString paragraph = words.join(u' ');
        TextView t(paragraph + QStringLiteral("\nend"), 200);
        QAccessibleTextInterface *text = t.text();
        int start = 0;
        int end = 0;
        QStringList lines {text->textAtOffset(0, QAccessible::LineBoundary, &start, &end)};
        QCOMPARE(start, 0);
        // Each textAfterOffset moves start and end to the next line; the loop stops at the line
        // that reaches past the paragraph, the one holding its newline.
        while (end < paragraph.size())
            lines.append(text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end));
        // More than three lines shows that wrapping took place; on failure the lines are printed,
        // separated by |.
        QVERIFY2(lines.size() > 3, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.join(QString()), paragraph + u'\n');
        QCOMPARE(
            text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end), QStringLiteral("end"));
        // Each line starts on its own row of the screen.
        const QRect first = text->characterRect(0);
        // The second line's first offset equals the length of the first line's text.
        const QRect second = text->characterRect(lines.first().size());
        QVERIFY(first.isValid() && second.isValid());
        QVERIFY(second.top() >= first.bottom());
        // offsetAtPoint maps the centre of that character back to its offset.
        QCOMPARE(text->offsetAtPoint(second.center()), lines.first().size());
    }

    void cursorAndSelectionAreReadAndSet()
    {
        TextView t(Sample);
        QAccessibleTextInterface *text = t.text();
        t.view.setFocus();
        QTest::keyClick(&t.view, Qt::Key_Right);
        // Right moves the cursor from 0 to 1 and selects nothing; Shift+Right then selects 1..2.
        QCOMPARE(text->cursorPosition(), 1);
        QCOMPARE(text->selectionCount(), 0);
        QTest::keyClick(&t.view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(text->selectionCount(), 1);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 2));

        // In Sample, 6..11 covers "world".
        text->setSelection(0, 6, 11);
        QCOMPARE(t.view.selectedParagraphs(), QStringLiteral("world"));
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        // Offset 25 is the start of "line two".
        text->setCursorPosition(25);
        QCOMPARE(t.view.cursorPosition(), 25);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
