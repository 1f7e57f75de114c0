/*
 * Checks the page print path. The engine's printRequested signal makes the browser ask the dialog
 * for a printer, call Print on the engine with that printer, and show the busy pointer until
 * printFinished arrives. The engine records its calls as text and the dialog records what it was
 * asked to show, so each test compares those records, the pointer, moDialog and the message log.
 * Only one print runs at a time: a second request while one runs is refused with a report, while a
 * cancel or a Print call the engine refuses leaves nothing running.
 */
#include "browser/pageprint.h"
#include "browserfixture.h"
#include "components/app/mousepointer.h"

#include <QTest>

namespace {

// All pages to start with, unlike the text's print.
const QString AskedForPrinter = QStringLiteral("Printer Print %1").arg(CommonDialog::PD_RETURNDC);

// Only the Print entries count, so other engine calls do not disturb the comparisons.
QStringList printCalls(const BrowserFixture &f)
{
    return f.engine()->calls.filter(QStringLiteral("Print"));
}

QString reported(const QString &description, int number)
{
    // The expected log text: report name, CR LF, number, five blanks, then the description.
    return PagePrint::ReportName + QStringLiteral("\r\n") + QString::number(number) + QStringLiteral("     ")
        + description;
}

} // namespace

class TestPagePrint : public QObject
{
    Q_OBJECT

private slots:
    void thePageIsPrintedOnThePrinterChosenWithTheBusyPointerUntilItEnds_data();
    void thePageIsPrintedOnThePrinterChosenWithTheBusyPointerUntilItEnds();
    void aCancelPrintsNothing();
    void aPrintAskedForWhileOneRunsIsRefused();
    void aPrintTheEngineRefusesIsReported();
};

void TestPagePrint::thePageIsPrintedOnThePrinterChosenWithTheBusyPointerUntilItEnds_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("printed") << true;
    QTest::newRow("the printer failed") << false;
}

void TestPagePrint::thePageIsPrintedOnThePrinterChosenWithTheBusyPointerUntilItEnds()
{
    QFETCH(bool, ok);
    BrowserFixture f;
    f.start();
    f.engine()->calls.clear();

    emit f.engine()->printRequested();
    QCOMPARE(f.components.dialog->shown, QStringList {AskedForPrinter});
    QCOMPARE(printCalls(f), QStringList {QStringLiteral("Print")});
    QCOMPARE(f.engine()->printedOn, &f.components.dialog->printer);
    QCOMPARE(f.components.pointer.value(), MousePointer::Hourglass);
    // moDialog holds the dialog from the request until printFinished clears it.
    QCOMPARE(f.browser()->state().moDialog.data(), static_cast<CommonDialog *>(f.components.dialog.data()));

    const QString problem = ok ? QString() : QStringLiteral("Out of paper");
    // A failure carries DeviceIoError and the engine's text, which becomes the report's
    // description.
    emit f.engine()->printFinished(ok, ok ? 0 : ErrorNumber::DeviceIoError, problem);
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QVERIFY(!f.browser()->state().moDialog);
    const QStringList expected
        = ok ? QStringList() : QStringList {reported(problem, ErrorNumber::DeviceIoError)};
    QCOMPARE(f.components.messageLog.shown, expected);

    // The next print asks again.
    emit f.engine()->printRequested();
    QCOMPARE(f.components.dialog->shown.size(), 2);
    QCOMPARE(printCalls(f).size(), 2);
}

void TestPagePrint::aCancelPrintsNothing()
{
    BrowserFixture f;
    f.start();
    f.engine()->calls.clear();
    // The dialog's next show acts as if the user cancelled it, so no Print call follows.
    f.components.dialog->cancelNext = true;

    emit f.engine()->printRequested();
    QCOMPARE(f.components.dialog->shown, QStringList {AskedForPrinter});
    QCOMPARE(printCalls(f), QStringList());
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.shown, QStringList());
    // The cancel yields neither a shown report nor an untrapped one.
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

void TestPagePrint::aPrintAskedForWhileOneRunsIsRefused()
{
    BrowserFixture f;
    f.start();
    f.engine()->calls.clear();
    emit f.engine()->printRequested();

    emit f.engine()->printRequested();
    // Neither the dialog, which would change the printer in use, nor the engine is asked again.
    QCOMPARE(f.components.dialog->shown.size(), 1);
    QCOMPARE(printCalls(f).size(), 1);
    QCOMPARE(f.components.messageLog.shown,
        QStringList {reported(
            QStringLiteral("The page is still being printed. Print it again once that has finished."),
            ErrorNumber::MethodFailed)});
    // The first print still runs, so the pointer stays busy until that print's printFinished
    // arrives.
    QCOMPARE(f.components.pointer.value(), MousePointer::Hourglass);

    emit f.engine()->printFinished(true, 0, QString());
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
}

void TestPagePrint::aPrintTheEngineRefusesIsReported()
{
    BrowserFixture f;
    f.start();
    // The request reaches the engine, but the Print call itself fails.
    f.engine()->failingCall = QStringLiteral("Print");

    emit f.engine()->printRequested();
    QCOMPARE(f.components.messageLog.shown,
        QStringList {reported(QStringLiteral("Print failed"), ErrorNumber::MethodFailed)});
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);

    // Nothing runs: the next print is not refused.
    f.engine()->failingCall.clear();
    emit f.engine()->printRequested();
    QCOMPARE(f.components.messageLog.shown.size(), 1);
    // The second request reaches Print with the dialog's printer.
    QCOMPARE(f.engine()->printedOn, &f.components.dialog->printer);
}

QTEST_MAIN(TestPagePrint)
#include "tst_pageprint.moc"
