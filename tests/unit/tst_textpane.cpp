// The real text pane: literal text, long texts and long lines, the saved file's bytes, printing the selection
// or the whole text.

#include "components/literaltextview.h"
#include "components/qttextpane.h"
#include "components/textprintjob.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

struct Pane
{
    QWidget window;
    QtTextPane pane {&window};

    Pane()
    {
        window.resize(800, 600);
        pane.widget()->resize(800, 600);
        window.show();
    }
    LiteralTextView *view() { return qobject_cast<LiteralTextView *>(pane.widget()); }
    void waitUntilShownWhole() { QTRY_VERIFY(!view()->isLoading()); }
    void select(qsizetype start, qsizetype end)
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(int(start));
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }
};

// The words pdftotext finds in a PDF file, blanks and line breaks folded. Each page ends with its number.
QStringList wordsOf(const QString &pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    return QString::fromUtf8(tool.readAllStandardOutput())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString longLineText()
{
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
    void aLongTextShowsItsStartAtOnceAndTheRestSoonAfter();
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
    QCOMPARE(p.view()->document()->toPlainText(), QString(readBack).replace(QStringLiteral("\r\n"), "\n"));
    QCOMPARE(p.view()->document()->toHtml().contains(QStringLiteral("<b>bold</b>")), false);
}

void TestTextPane::longLinesAreCutInTheViewOnly()
{
    Pane p;
    const QString text = longLineText();
    p.pane.setText(text);
    p.waitUntilShownWhole();

    QTextDocument *document = p.view()->document();
    const QStringList rows = document->toPlainText().split(u'\n');
    QVERIFY2(rows.size() > 8, qPrintable(QString::number(rows.size())));
    for (const QString &row : rows)
        QVERIFY(row.size() <= LiteralTextView::RowLimit);
    QCOMPARE(p.pane.text(), QString(text).replace(u'\n', QStringLiteral("\r\n")));

    // Across the rows of both long lines: the selection, its copy and its print are the text as given.
    const qsizetype start = text.indexOf(QStringLiteral("0100"));
    p.select(document->find(QStringLiteral("0100")).selectionStart(),
        document->find(QStringLiteral("line"), document->find(QStringLiteral("last"))).selectionStart());
    const QString expected = text.mid(start, text.size() - QStringLiteral("line").size() - start);
    QCOMPARE(p.view()->selectedParagraphs(), expected);
    p.view()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    p.view()->selectAll();
    QCOMPARE(p.view()->selectedParagraphs(), text);
}

void TestTextPane::aLongTextShowsItsStartAtOnceAndTheRestSoonAfter()
{
    Pane p;
    QString text;
    while (text.size() < 4 * LiteralTextView::LaterSlice)
        text += QStringLiteral("line %1 of a long text\n").arg(text.size());

    p.pane.setText(text);
    QVERIFY(p.view()->isLoading());
    QCOMPARE(p.view()->document()->characterCount() - 1, LiteralTextView::FirstSlice);
    QCOMPARE(p.pane.text().size(), text.size() + text.count(u'\n'));

    // A new text replaces one still loading.
    p.pane.setText(QStringLiteral("short"));
    QVERIFY(!p.view()->isLoading());
    p.pane.setText(text);
    p.waitUntilShownWhole();
    QCOMPARE(p.view()->document()->toPlainText(), text);
    // Short rows share the document's blocks, which cost memory by the row.
    QVERIFY(p.view()->document()->blockCount() <= text.size() / LiteralTextView::BlockLimit + 1);
}

void TestTextPane::saveFileWritesCrLfTextAndReplacesTheFile()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("saved"));
    putFile(path, "an older and longer file");
    Pane p;
    p.pane.setText(QStringLiteral("<p>Ünï</p>\nline\r\n"));

    p.pane.saveFile(path, 1);

    QCOMPARE(fileBytes(path), QByteArray("<p>\xc3\x9cn\xc3\xaf</p>\r\nline\r\n"));
    QVERIFY_THROWS_EXCEPTION(AppError, p.pane.saveFile(path, 0));
    QCOMPARE(fileBytes(path), QByteArray("<p>\xc3\x9cn\xc3\xaf</p>\r\nline\r\n"));
}

void TestTextPane::selPrintPrintsTheSelectionOrTheWholeText()
{
    QTemporaryDir directory;
    Pane p;
    p.pane.setText(QStringLiteral("alpha bravo\ncharlie delta\necho foxtrot"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);

    printer.setOutputFileName(directory.filePath(QStringLiteral("all.pdf")));
    p.pane.selPrint(&printer);
    QCOMPARE(wordsOf(printer.outputFileName()),
        QStringList({"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "1"}));

    p.select(6, 21);
    printer.setOutputFileName(directory.filePath(QStringLiteral("selection.pdf")));
    p.pane.selPrint(&printer);
    QCOMPARE(wordsOf(printer.outputFileName()), QStringList({"bravo", "charlie", "d", "1"}));

    QVERIFY_THROWS_EXCEPTION(AppError, p.pane.selPrint(nullptr));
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
    text += QStringLiteral("end") + QString(3 * TextPrintJob::PieceLength, u'x') + QStringLiteral(" last");
    p.pane.setText(text);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(9600);
    printer.setOutputFileName(directory.filePath(QStringLiteral("long.pdf")));

    p.pane.selPrint(&printer);

    const QStringList words = wordsOf(printer.outputFileName());
    QVERIFY(words.contains(QStringLiteral("line1")));
    QVERIFY(words.contains(QStringLiteral("line%1").arg(Lines / 2)));
    QVERIFY(words.contains(QStringLiteral("line%1").arg(Lines)));
    // A paragraph longer than a piece goes on over several rows, none of it lost.
    QVERIFY2(words.contains(QStringLiteral("last")), qPrintable(words.mid(words.size() - 5).join(u' ')));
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
        QVERIFY(progress);
        progress->cancel();
    });
    try {
        pane->selPrint(&printer);
        QFAIL("the print went to its end");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::DialogCancelled);
    }

    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(!pane, windowCloses);
    if (!windowCloses) {
        // The next print goes to its end.
        pane->setText(QStringLiteral("short"));
        pane->selPrint(&printer);
        QCOMPARE(wordsOf(pdf), QStringList({"short", "1"}));
        delete window;
    }
}

QTEST_MAIN(TestTextPane)
#include "tst_textpane.moc"
