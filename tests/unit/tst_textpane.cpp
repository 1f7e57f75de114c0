// The real text pane: literal text, long texts and long lines, the saved file's bytes, printing the selection
// or the whole text.

#include "components/text/literaltextview.h"
#include "components/text/qttextpane.h"
#include "components/text/textprintjob.h"
#include "core/apperror.h"
#include "testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct Pane
{
    // Declared before the pane, which is built with the window as its parent, so the window must
    // exist first and must be destroyed last.
    QWidget window;
    QtTextPane pane {&window};

    Pane()
    {
        window.resize(800, 600);
        // The view gets the same size directly, so rows are laid out at 800 by 600 even before the
        // layout runs.
        pane.widget()->resize(800, 600);
        window.show();
    }
    // qobject_cast gives null if the pane's widget is not a LiteralTextView; the helpers below
    // don't check.
    LiteralTextView *view() { return qobject_cast<LiteralTextView *>(pane.widget()); }
    // Long texts load in slices after setText returns; this polls until the last slice is in.
    void waitUntilShownWhole() { QTRY_VERIFY(!view()->isLoading()); }
    void select(qsizetype start, qsizetype end) { view()->setSelection(start, end); }
    // The texts of the rows as the view shows them, so a long line appears as several entries.
    QStringList rows()
    {
        QStringList rows;
        for (qsizetype row = 0; row < view()->rowCount(); ++row)
            rows.append(view()->rowText(row));
        return rows;
    }
    // Where the characters of a row that holds no tab start, in the view.
    QPoint pointOf(qsizetype row, qsizetype column)
    {
        // Assumes a 4-pixel margin and measures columns in widths of 'x'; the y is a row's middle,
        // (row + 0.5) line spacings down.
        const QFontMetricsF metrics(view()->font());
        const qreal margin = 4;
        return QPointF(margin + metrics.horizontalAdvance(QString(int(column), u'x')),
            margin + (row + 0.5) * metrics.lineSpacing())
            .toPoint();
    }
};

// The words pdftotext finds in a PDF file, blanks and line breaks folded. Each page ends with its number.
QStringList wordsOf(const QString &pdf)
{
    // Runs pdftotext with "-" so the text goes to standard output; a timeout or error gives one
    // marker word, so the compare that follows fails and shows it.
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    return QString::fromUtf8(tool.readAllStandardOutput())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString longLineText()
{
    // One short line, one line of 600 numbered links, one line of 4500 x's, one short last line:
    // the middle two are both far longer than a row may be.
    QString text = QStringLiteral("first line\n");
    for (int i = 0; i < 600; ++i)
        text += QStringLiteral("<a href=\"/x%1\">%1</a> ").arg(i, 4, 10, QLatin1Char('0'));
    text += QStringLiteral("\n") + QString(4500, u'x') + QStringLiteral("\nlast line");
    return text;
}

} // namespace

class TestTextPane : public QObject
{
    Q_OBJECT

private slots:
    void showsWhatItIsGivenLiterally_data();
    void showsWhatItIsGivenLiterally();
    void longLinesAreCutInTheViewOnly();
    void keysMoveAndSelectOverTheRowsOfTheView_data();
    void keysMoveAndSelectOverTheRowsOfTheView();
    void theMouseSelectsAndCopiesTheLiteralCharacters();
    void findSelectsTheMatchAndScrollsItIntoSight();
    void aLongTextShowsItsStartAtOnceAndTheRestSoonAfter();
    void aTextOfLineBreaksAloneScrollsToItsEnd();
    void saveFileWritesCrLfTextAndReplacesTheFile();
    void selPrintPrintsTheSelectionOrTheWholeText();
    void selPrintPrintsATextOfAnySizeWhole();
    void aPrintCutShortLeavesNoFile_data();
    void aPrintCutShortLeavesNoFile();
};

void TestTextPane::showsWhatItIsGivenLiterally_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("readBack");

    // Each row gives the text handed over and the text read back; only line breaks differ, as
    // every lone \r or \n and every \r\n reads back as \r\n.
    QTest::newRow("markup") << "<b>bold</b> &amp; <i>x</i>"
                            << "<b>bold</b> &amp; <i>x</i>";
    QTest::newRow("rich text") << "{\\rtf1\\ansi {\\b bold}\\par}"
                               << "{\\rtf1\\ansi {\\b bold}\\par}";
    QTest::newRow("control characters")
        << QStringLiteral("a\tb\x01\x1b[1mc\fd\ve") << QStringLiteral("a\tb\x01\x1b[1mc\fd\ve");
    QTest::newRow("every kind of line break") << "one\r\ntwo\nthree\rfour\r\n"
                                              << "one\r\ntwo\r\nthree\r\nfour\r\n";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextPane::showsWhatItIsGivenLiterally()
{
    QFETCH(QString, given);
    QFETCH(QString, readBack);

    Pane p;
    p.pane.setTextRTF(given);

    QCOMPARE(p.pane.text(), readBack);
    // The view's rows and its selection separate paragraphs with \n, so the expected text turns
    // \r\n back into \n.
    QCOMPARE(p.rows().join(u'\n'), QString(readBack).replace(QStringLiteral("\r\n"), "\n"));
    p.view()->selectAll();
    QCOMPARE(p.view()->selectedParagraphs(), QString(readBack).replace(QStringLiteral("\r\n"), "\n"));
}

void TestTextPane::longLinesAreCutInTheViewOnly()
{
    Pane p;
    const QString text = longLineText();
    p.pane.setText(text);
    p.waitUntilShownWhole();

    const QStringList rows = p.rows();
    // The first and last lines, at least two link rows and five rows of x's make more than 8.
    QVERIFY2(rows.size() > 8, qPrintable(QString::number(rows.size())));
    for (const QString &row : rows)
        QVERIFY(row.size() <= LiteralTextView::RowLimit);
    // The rows of the line of links are cut after a tag's end or a blank, and hold every character.
    const QStringList linkRows = rows.mid(1, rows.indexOf(QString(LiteralTextView::RowLimit, u'x')) - 1);
    QVERIFY(linkRows.size() > 2);
    QCOMPARE(linkRows.join(QString()), text.section(u'\n', 1, 1));
    for (const QString &row : linkRows.mid(0, linkRows.size() - 1)) {
        // Every link row but the last holds more than half the limit, so a cut at a tag's end or
        // blank doesn't come too early.
        QVERIFY(row.size() > LiteralTextView::RowLimit / 2);
        QVERIFY2(row.endsWith(u' ') || row.endsWith(u'>'), qPrintable(row.right(10)));
    }
    // The 4500 x's are cut into four rows of 1000 and one of 500, then comes the last line.
    QCOMPARE(rows.mid(rows.size() - 6),
        QStringList({QString(1000, u'x'), QString(1000, u'x'), QString(1000, u'x'), QString(1000, u'x'),
            QString(500, u'x'), "last line"}));
    QCOMPARE(p.pane.text(), QString(text).replace(u'\n', QStringLiteral("\r\n")));

    // Across the rows of both long lines: the selection, its copy and its print are the text as given.
    const qsizetype start = text.indexOf(QStringLiteral("0100"));
    p.select(start, text.lastIndexOf(QStringLiteral("line")));
    // The text ends in "line", so this takes everything from start up to that last word, across
    // both long lines and their row cuts.
    const QString expected = text.mid(start, text.size() - QStringLiteral("line").size() - start);
    QCOMPARE(p.view()->selectedParagraphs(), expected);
    p.view()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    p.view()->selectAll();
    QCOMPARE(p.view()->selectedParagraphs(), text);
}

void TestTextPane::keysMoveAndSelectOverTheRowsOfTheView_data()
{
    QTest::addColumn<QString>("startAt"); // the cursor is put before its first occurrence
    QTest::addColumn<QList<int>>("keys"); // each with Shift
    QTest::addColumn<QString>("selected");

    const QString text = longLineText();
    // Ctrl+End is packed into one int, split again below by the modifier mask.
    const int endOfText = int(Qt::ControlModifier) | Qt::Key_End;
    QTest::newRow("to the end of the text") << "first" << QList<int>({endOfText}) << text;
    // "xxx" first occurs where the 4500 x's start; 1002 steps right cross the cut at 1000 and
    // select 1002 x's.
    QTest::newRow("by characters over a row's cut")
        << "xxx" << QList<int>(LiteralTextView::RowLimit + 2, Qt::Key_Right) << QString(1002, u'x');
    // End then two steps left from the start of "last line" select "last li".
    QTest::newRow("to the end of a row and back")
        << "last" << QList<int>({Qt::Key_End, Qt::Key_Left, Qt::Key_Left}) << "last li";
    QTest::newRow("down and up again") << "first" << QList<int>({Qt::Key_Down, Qt::Key_Up}) << "";
    // Two steps left from "last" take the last x and the break before "last", read as "x\n".
    QTest::newRow("back over a paragraph's end")
        << "last" << QList<int>({Qt::Key_Left, Qt::Key_Left}) << "x\n";
    // Ctrl+Right takes the word and the blank after it.
    QTest::newRow("a word on") << "first" << QList<int>({int(Qt::ControlModifier) | Qt::Key_Right})
                               << "first ";
}

void TestTextPane::keysMoveAndSelectOverTheRowsOfTheView()
{
    QFETCH(QString, startAt);
    QFETCH(QList<int>, keys);
    QFETCH(QString, selected);

    Pane p;
    const QString text = longLineText();
    p.pane.setText(text);
    p.waitUntilShownWhole();
    p.pane.setFocus();
    QTRY_VERIFY(p.view()->hasFocus());
    const qsizetype start = text.indexOf(startAt);
    p.select(start, start);

    for (const int key : keys)
        QTest::keyClick(p.view(), Qt::Key(key & ~Qt::KeyboardModifierMask),
            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask) | Qt::ShiftModifier);
    QCOMPARE(p.view()->selectedParagraphs(), selected);

    // What is selected is copied as it is.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(p.view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected.isEmpty() ? QStringLiteral("before") : selected);
    // An arrow without Shift ends the selection at its side.
    QTest::keyClick(p.view(), Qt::Key_Right);
    QVERIFY(p.view()->selectedParagraphs().isEmpty());
    QCOMPARE(p.view()->cursorPosition(), std::max(start, p.view()->selectionEnd()));
    // Ctrl+A selects the whole text, given with \n breaks.
    QTest::keyClick(p.view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(p.view()->selectedParagraphs(), text);
}

void TestTextPane::theMouseSelectsAndCopiesTheLiteralCharacters()
{
    Pane p;
    p.pane.setText(QStringLiteral("alpha bravo\ncharlie delta\necho foxtrot"));
    // The window is activated so the mouse presses give the view the focus checked at the end.
    p.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    QWidget *viewport = p.view()->viewport();

    // Dragged from the start of the first row to past the end of the second.
    QTest::mousePress(viewport, Qt::LeftButton, {}, p.pointOf(0, 0));
    // Column 30 lies past the 13 characters of "charlie delta", so the drag takes that whole row
    // but not the break after it.
    QTest::mouseMove(viewport, p.pointOf(1, 30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, p.pointOf(1, 30));
    QCOMPARE(p.view()->selectedParagraphs(), QStringLiteral("alpha bravo\ncharlie delta"));
    p.view()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha bravo\ncharlie delta"));

    // Shift and a click move the selection's end.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, p.pointOf(0, 6));
    QCOMPARE(p.view()->selectedParagraphs(), QStringLiteral("alpha "));

    // A double click takes a word.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, p.pointOf(2, 7));
    QCOMPARE(p.view()->selectedParagraphs(), QStringLiteral("foxtrot"));
    QVERIFY(p.view()->hasFocus());
}

void TestTextPane::findSelectsTheMatchAndScrollsItIntoSight()
{
    Pane p;
    QString text;
    // 5000 numbered rows before the long line, so the matches sit far below the first screen and
    // must be scrolled to.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("row %1 of the text\n").arg(i, 4, 10, QLatin1Char('0'));
    text += longLineText();
    p.pane.setText(text);

    // A step is the needle, the two flags passed to find, and the position and match number
    // expected.
    struct Step
    {
        QString needle;
        bool again;
        bool backward;
        qsizetype at;
        int number;
    };
    // Four characters after the index comes "</a>", where the last step's needle starts, so it
    // begins 8 before cut and runs past it onto the next row.
    const qsizetype cut = text.indexOf(QStringLiteral("0037</a> <a")) + 12; // a row of the view ends here
    // The needles differ in case from the text, so find ignores case; the selection is compared in
    // lower case for the same reason.
    const QList<Step> steps = {
        {"ROW 4000", true, false, text.indexOf(QStringLiteral("row 4000")), 1},
        {"row 4", false, false, text.indexOf(QStringLiteral("row 4001")), 2},
        {"row 4", false, true, text.indexOf(QStringLiteral("row 4000")), 1},
        {"row 0001", true, false, text.indexOf(QStringLiteral("row 0001")), 1},
        {"</a> <a href=\"/x0038", true, false, cut - 8, 1},
    };
    // For each step both the match's start and its end must be in sight.
    for (const Step &step : steps) {
        const TextMatch match = p.pane.find(step.needle, step.again, step.backward);
        QCOMPARE(match.position, step.at);
        QCOMPARE(match.number, step.number);
        QCOMPARE(p.view()->selectedParagraphs().toLower(), step.needle.toLower());
        QVERIFY2(p.view()->isInSight(step.at), qPrintable(step.needle));
        QVERIFY2(p.view()->isInSight(step.at + step.needle.size()), qPrintable(step.needle));
    }
    // The last one went over a cut of the view: both rows are in sight.
    bool bothInSight = false;
    // Looks for a visible row that ends at the cut and is followed by the row that begins after
    // it; stopping before lastVisibleRow keeps i + 1 visible.
    for (qsizetype i = p.view()->firstVisibleRow(); i < p.view()->lastVisibleRow(); ++i) {
        bothInSight = bothInSight
            || (p.view()->rowText(i).endsWith(QStringLiteral("0037</a> <a "))
                && p.view()->rowText(i + 1).startsWith(QStringLiteral("href=\"/x0038")));
    }
    QVERIFY(bothInSight);

    // None: the selection stays.
    QCOMPARE(p.pane.find(QStringLiteral("nowhere"), true, false).total, 0);
    // A failed search leaves the last match selected.
    QCOMPARE(p.view()->selectionStart(), cut - 8);
}

void TestTextPane::aLongTextShowsItsStartAtOnceAndTheRestSoonAfter()
{
    Pane p;
    QString text;
    // Each line is tagged with the text's size at its start, until the text holds four slices.
    while (text.size() < 4 * LiteralTextView::LaterSlice)
        text += QStringLiteral("line %1 of a long text\n").arg(text.size());

    p.pane.setText(text);
    // setText returns with only the first rows in place and loading still going on.
    QVERIFY(p.view()->isLoading());
    QVERIFY(p.view()->rowCount() < text.count(u'\n'));
    QCOMPARE(p.view()->rowText(0), QStringLiteral("line 0 of a long text"));
    // The pane's text counts one more character per break, each \n read back as \r\n.
    QCOMPARE(p.pane.text().size(), text.size() + text.count(u'\n'));
    // Its start is painted at once.
    const QImage shown = p.view()->viewport()->grab().toImage();
    // The bottom-right pixel is taken as the background; any other colour within the first 100
    // pixels across row 0's middle shows text was painted.
    const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
    bool painted = false;
    for (int x = 0; x < 100 && !painted; ++x)
        painted = shown.pixel(x, p.pointOf(0, 0).y()) != background;
    QVERIFY(painted);

    // A new text replaces one still loading.
    p.pane.setText(QStringLiteral("short"));
    QVERIFY(!p.view()->isLoading());
    p.pane.setText(text);
    p.waitUntilShownWhole();
    // The text ends in a break, so the last row is empty and the joined rows equal the text.
    QCOMPARE(p.rows().join(u'\n'), text);
}

void TestTextPane::aTextOfLineBreaksAloneScrollsToItsEnd()
{
    Pane p;
    // Three slices of breaks and then "end" give Breaks + 1 rows, the last at index Breaks.
    constexpr int Breaks = 3 * LiteralTextView::LaterSlice;
    // Given its text while hidden, as the window does, and sized again when it shows.
    p.view()->hide();
    p.pane.setText(QString(Breaks, u'\n') + QStringLiteral("end"));
    p.waitUntilShownWhole();
    p.view()->resize(500, 300);
    p.view()->show();
    p.pane.setFocus();
    QTRY_VERIFY(p.view()->hasFocus());

    // Ctrl+End must find loading done and show the last row with the scroll bar at its maximum.
    QTest::keyClick(p.view(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(!p.view()->isLoading());
    QCOMPARE(p.view()->rowCount(), Breaks + 1);
    QCOMPARE(p.view()->lastVisibleRow(), Breaks);
    QVERIFY(p.view()->isInSight(Breaks));
    QCOMPARE(p.view()->verticalScrollBar()->value(), p.view()->verticalScrollBar()->maximum());
    QTest::keyClick(p.view(), Qt::Key_PageUp, Qt::ShiftModifier);
    // A page up from the end selects many empty rows, so the selection is long and starts with a
    // break.
    const qsizetype selected = p.view()->selectedParagraphs().size();
    QVERIFY2(selected > 10 && p.view()->selectedParagraphs().startsWith(u'\n'),
        qPrintable(QString::number(selected)));
    QVERIFY(p.view()->lastVisibleRow() < Breaks);
    QTest::keyClick(p.view(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(p.view()->firstVisibleRow(), 0);
}

void TestTextPane::saveFileWritesCrLfTextAndReplacesTheFile()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("saved"));
    // The older file is longer, so a save that only overwrote its start would leave a tail and
    // fail the byte compare.
    putFile(path, "an older and longer file");
    Pane p;
    p.pane.setText(QStringLiteral("<p>Ünï</p>\nline\r\n"));

    p.pane.saveFile(path, 1);

    // Written as UTF-8 with every line break as \r\n, a \r\n given stays one \r\n.
    QCOMPARE(fileBytes(path), QByteArray("<p>\xc3\x9cn\xc3\xaf</p>\r\nline\r\n"));
    // With 0 as second argument saveFile throws AppError and leaves the file as it was.
    QVERIFY_THROWS_EXCEPTION(AppError, p.pane.saveFile(path, 0));
    QCOMPARE(fileBytes(path), QByteArray("<p>\xc3\x9cn\xc3\xaf</p>\r\nline\r\n"));
}

void TestTextPane::selPrintPrintsTheSelectionOrTheWholeText()
{
    QTemporaryDir directory;
    Pane p;
    p.pane.setText(QStringLiteral("alpha bravo\ncharlie delta\necho foxtrot"));
    QPrinter printer(QPrinter::HighResolution);
    // PDF output, read back with pdftotext; each page ends with its number, hence the "1" at the
    // end.
    printer.setOutputFormat(QPrinter::PdfFormat);

    printer.setOutputFileName(directory.filePath(QStringLiteral("all.pdf")));
    p.pane.selPrint(&printer);
    QCOMPARE(wordsOf(printer.outputFileName()),
        QStringList({"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "1"}));

    // 6 to 21 runs from "bravo" over the break to the "d" of "delta", so the words are "bravo",
    // "charlie" and "d".
    p.select(6, 21);
    printer.setOutputFileName(directory.filePath(QStringLiteral("selection.pdf")));
    p.pane.selPrint(&printer);
    QCOMPARE(wordsOf(printer.outputFileName()), QStringList({"bravo", "charlie", "d", "1"}));

    try {
        p.pane.selPrint(nullptr);
        QFAIL("printed without a printer");
    } catch (const AppError &error) {
        // A null printer is refused with InvalidProcedureCall.
        QCOMPARE(error.number(), ErrorNumber::InvalidProcedureCall);
    }
}

void TestTextPane::selPrintPrintsATextOfAnySizeWhole()
{
    // Laid out in one piece, this text would need more room than a document's coordinates hold at the
    // printer's resolution, and every line past that would be lost.
    QTemporaryDir directory;
    Pane p;
    QString text;
    constexpr int Lines = 24000;
    for (int i = 1; i <= Lines; ++i)
        text += QStringLiteral("line%1\n").arg(i);
    // The last paragraph is three pieces long, and "last" comes only after it, so finding "last"
    // shows the piece cuts lost nothing.
    text += QStringLiteral("end") + QString(3 * TextPrintJob::PieceLength, u'x') + QStringLiteral(" last");
    p.pane.setText(text);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A high resolution makes each line take many device units, so a one-piece layout would run
    // out of room.
    printer.setResolution(9600);
    printer.setOutputFileName(directory.filePath(QStringLiteral("long.pdf")));

    p.pane.selPrint(&printer);

    const QStringList words = wordsOf(printer.outputFileName());
    QVERIFY(words.contains(QStringLiteral("line1")));
    QVERIFY(words.contains(QStringLiteral("line%1").arg(Lines / 2)));
    QVERIFY(words.contains(QStringLiteral("line%1").arg(Lines)));
    // A paragraph longer than a piece goes on over several rows, none of it lost.
    QVERIFY2(words.contains(QStringLiteral("last")), qPrintable(words.mid(words.size() - 5).join(u' ')));
    // Exactly Lines words look like "line" plus digits, so no line is lost or repeated; "end"
    // followed by x's doesn't match.
    QCOMPARE(words.filter(QRegularExpression(QStringLiteral("^line\\d+$"))).size(), Lines);
}

void TestTextPane::aPrintCutShortLeavesNoFile_data()
{
    QTest::addColumn<bool>("windowCloses");
    QTest::newRow("the user cancels") << false;
    QTest::newRow("the window closes") << true;
}

void TestTextPane::aPrintCutShortLeavesNoFile()
{
    QFETCH(bool, windowCloses);
    QTemporaryDir directory;
    // On the heap, so the window-closes case can delete it with deleteLater; the QPointer turns
    // null when the pane goes with it.
    auto *window = new QWidget;
    const QPointer<QtTextPane> pane = new QtTextPane(window);
    window->show();
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    pane->setText(text);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = directory.filePath(QStringLiteral("cut.pdf"));
    printer.setOutputFileName(pdf);

    // Once the print is under way, between two of its steps.
    QTimer::singleShot(0, pane, [&] {
        if (windowCloses) {
            window->deleteLater();
            return;
        }
        auto *progress = window->findChild<QProgressDialog *>();
        // A failing QVERIFY here returns only from the lambda.
        QVERIFY(progress);
        progress->cancel();
    });
    try {
        pane->selPrint(&printer);
        QFAIL("the print went to its end");
    } catch (const AppError &error) {
        // Both a cancel and the window closing end the print with DialogCancelled.
        QCOMPARE(error.number(), ErrorNumber::DialogCancelled);
    }

    QVERIFY(!QFileInfo::exists(pdf));
    // The pane is gone exactly when the window was deleted.
    QCOMPARE(!pane, windowCloses);
    if (!windowCloses) {
        // The next print goes to its end.
        pane->setText(QStringLiteral("short"));
        pane->selPrint(&printer);
        QCOMPARE(wordsOf(pdf), QStringList({"short", "1"}));
        // In the cancel case nothing deleted the window, so it is deleted here; the closing case
        // left it to deleteLater.
        delete window;
    }
}

QTEST_MAIN(TestTextPane)
#include "tst_textpane.moc"
