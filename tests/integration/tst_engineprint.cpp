// Printing a page on the real engine: the page's window.print() and the context menu's Print page ask the
// print dialog, then print the page with its own layout; a cancel prints nothing, a failing printer is
// reported.

#include "browser/browserwindow.h"
#include "browser/pageprint.h"
#include "components/app/mousepointer.h"
#include "components/engine/qtwebengine.h"
#include "pagedialoguser.h"
#include "realenginewindow.h"
#include "toolrun.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

namespace {

// Its button asks once, so that clicks repeated until the page reacts ask for one print.
const QByteArray PrintingPage = R"(<html><head><title>Receipt</title></head><body style="margin:0">
<button id="print" style="width:200px;height:80px" onclick="if (!this.dataset.asked) {
  this.dataset.asked = 1; window.print(); this.textContent = 'Printing went on'; }">Print</button>
<p>Twelve green bottles hanging on the wall</p>
</body></html>)";

constexpr int PrintTimeoutMs = 30000;

// The words pdftotext finds in a PDF file, blanks and line breaks folded.
QString pdfText(const QString &path)
{
    const std::optional<QByteArray> text
        = runToolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, 20000);
    return text ? QString::fromUtf8(*text).simplified() : QStringLiteral("<pdftotext failed>");
}

struct EngineWindow : RealEngineWindow
{
    QTemporaryDir directory;

    void start()
    {
        QVERIFY(RealEngineWindow::start());
        server.setPage(QStringLiteral("/receipt"), PrintingPage);
        open("/receipt", "Receipt");
    }

    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(c().ctlWebBrowser->widget()); }
    FakeCommonDialog &dialog() const { return *components->dialog; }
    // The dialog's printer writes a PDF file of this name.
    QString printToFile(const QString &path) const
    {
        dialog().printer.setOutputFormat(QPrinter::PdfFormat);
        dialog().printer.setOutputFileName(path);
        return path;
    }
    // Clicks the page's button until the page has called window.print().
    bool clickPrint() const
    {
        return clickInPageUntil(view(), [this] { return dialog().shown.size() > 0; });
    }
};

} // namespace

class TestEnginePrint : public QObject
{
    Q_OBJECT

private slots:
    void thePagesPrintWritesItsTextWithTheBusyPointerMeanwhile()
    {
        EngineWindow w;
        w.start();
        const QString pdf = w.printToFile(w.directory.filePath(QStringLiteral("receipt.pdf")));
        QSignalSpy finished(w.c().ctlWebBrowser, &WebEngine::printFinished);

        QVERIFY(w.clickPrint());
        QCOMPARE(w.dialog().shown, QStringList {QStringLiteral("Printer Print 256")});
        QCOMPARE(w.components->pointer.value(), MousePointer::Hourglass);
        QVERIFY(finished.wait(PrintTimeoutMs));
        QCOMPARE(finished.constFirst().constFirst().toBool(), true);
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        QVERIFY2(pdfText(pdf).contains(QStringLiteral("Twelve green bottles hanging on the wall")),
            qPrintable(pdfText(pdf)));
        QCOMPARE(w.components->messageLog.shown, QStringList());
    }

    void aCancelPrintsNothing()
    {
        EngineWindow w;
        w.start();
        const QString pdf = w.printToFile(w.directory.filePath(QStringLiteral("receipt.pdf")));
        w.dialog().cancelNext = true;
        QSignalSpy finished(w.c().ctlWebBrowser, &WebEngine::printFinished);

        QVERIFY(w.clickPrint());
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        // The page goes on: its script ran on after window.print().
        QTRY_VERIFY(w.c().ctlWebBrowser->pageText().contains(QLatin1String("Printing went on")));
        QCOMPARE(finished.size(), 0);
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(w.components->messageLog.shown, QStringList());

        // Nothing was left running: the next print prints.
        w.dialog().cancelNext = false;
        w.view()->findChild<QAction *>(QStringLiteral("PrintPage"))->trigger();
        QVERIFY(finished.wait(PrintTimeoutMs));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void aPrinterThatFailsIsReported_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("report");
        // Written by the program, through a temporary file beside it.
        QTest::newRow("a PDF file in a folder that is not there")
            << true << "\r\n75     Cannot write the file";
        // Printed by the engine's own print, whose printer cannot start a document without a file to write.
        QTest::newRow("a printer that cannot print") << false << "\r\n57     The printer could not be opened";
    }

    void aPrinterThatFailsIsReported()
    {
        QFETCH(bool, toFile);
        QFETCH(QString, report);
        EngineWindow w;
        w.start();
        if (toFile) {
            w.printToFile(w.directory.filePath(QStringLiteral("no such folder/receipt.pdf")));
        } else {
            w.dialog().printer.setOutputFormat(QPrinter::PdfFormat);
            w.dialog().printer.setOutputFileName(QString());
        }
        QSignalSpy finished(w.c().ctlWebBrowser, &WebEngine::printFinished);

        QVERIFY(w.clickPrint());
        QVERIFY(finished.wait(PrintTimeoutMs));
        QCOMPARE(finished.constFirst().constFirst().toBool(), false);
        QCOMPARE(w.components->messageLog.shown.size(), 1);
        QVERIFY2(w.components->messageLog.shown.constFirst().startsWith(PagePrint::ReportName + report),
            qPrintable(w.components->messageLog.shown.constFirst()));
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        QVERIFY(QDir(w.directory.path()).isEmpty());
    }

    void theContextMenuOffersPrintPage()
    {
        EngineWindow w;
        w.start();
        const QString pdf = w.printToFile(w.directory.filePath(QStringLiteral("receipt.pdf")));
        QSignalSpy finished(w.c().ctlWebBrowser, &WebEngine::printFinished);

        // A right click on the page's text shows the engine's menu with the item at its end.
        QWidget *target = w.view()->focusProxy() ? w.view()->focusProxy() : w.view();
        const auto menuWithPrint = [&w]() -> QMenu * {
            for (QMenu *menu : w.view()->findChildren<QMenu *>()) {
                if (menu->isVisible() && !menu->actions().isEmpty()
                    && menu->actions().constLast()->objectName() == QLatin1String("PrintPage"))
                    return menu;
            }
            return nullptr;
        };
        QMenu *menu = nullptr;
        for (int i = 0; i < 50 && !menu; ++i) {
            QTest::mouseClick(target, Qt::RightButton, {}, QPoint(40, 120));
            if (QTest::qWaitFor([&] { return menuWithPrint() != nullptr; }, 200))
                menu = menuWithPrint();
        }
        QVERIFY(menu);
        QAction *printPage = menu->actions().constLast();
        QCOMPARE(printPage->text(), QStringLiteral("&Print page..."));
        menu->close();

        printPage->trigger();
        QCOMPARE(w.dialog().shown, QStringList {QStringLiteral("Printer Print 256")});
        QVERIFY(finished.wait(PrintTimeoutMs));
        QVERIFY2(pdfText(pdf).contains(QStringLiteral("Twelve green bottles")), qPrintable(pdfText(pdf)));
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestEnginePrint)
#include "tst_engineprint.moc"
