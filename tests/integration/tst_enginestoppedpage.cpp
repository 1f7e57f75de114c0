// Pages that stop on the real engine: a renderer that ends, and a script that never yields after the user
// stopped its dialogs. The window says so, offers Refresh, and Stop and every navigation still work.

#include "browser/browserwindow.h"
#include "components/app/mousepointer.h"
#include "components/engine/qtwebengine.h"
#include "components/pages/pagedialogs.h"
#include "components/text/textpane.h"
#include "realenginewindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>

namespace {

// Spins once loaded; the title is set before.
const QByteArray SpinningPage = "<html><head><title>Spin</title></head><body><p>spins</p><script>"
                                "addEventListener('load', () => setTimeout(() => { while (true) {} }, 0));"
                                "</script></body></html>";
// Calls for dialogs without end once loaded.
const QByteArray AlertingPage
    = "<html><head><title>Alerts</title></head><body><p>alerts</p><script>"
      "addEventListener('load', () => setTimeout(() => { while (true) alert(1); }, 0));"
      "</script></body></html>";

struct EngineWindow : RealEngineWindow
{
    // Wraps the base start() so that a failed start is recorded as a test failure. Each helper
    // below reads the window that start() sets up.
    void start() { QVERIFY(RealEngineWindow::start()); }

    // Casts the browser control's widget to the engine's view. The result is null if the widget is
    // of another kind, and the helpers below use it without a check.
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(c().ctlWebBrowser->widget()); }
    QtWebEngine *engine() const { return qobject_cast<QtWebEngine *>(c().ctlWebBrowser); }
    // Finds the bar by object name, so a renamed widget makes every check below read as "not
    // shown".
    QWidget *stoppedBar() const { return view()->findChild<QWidget *>(QStringLiteral("stoppedPageBar")); }
    // Gives false both when the bar was never created and when it is hidden, so a test can assert
    // it before anything has stopped.
    bool stoppedBarShown() const { return stoppedBar() && stoppedBar()->isVisible(); }
    QString stoppedMessage() const
    {
        // Gives an empty string when there is no label, so the contains() checks fail instead of
        // crashing.
        const auto *message = view()->findChild<QLabel *>(QStringLiteral("stoppedPageMessage"));
        return message ? message->text() : QString();
    }

    bool inTextView() const
    {
        // The text view counts as shown only while the text pane is visible and the browser widget
        // is hidden.
        return c().Text1->widget()->isVisible() && !c().ctlWebBrowser->widget()->isVisible();
    }

    void killRenderer() const
    {
        // The renderer's process id must be positive: a renderer must be running for the page.
        const qint64 pid = view()->page()->renderProcessPid();
        QVERIFY(pid > 0);
        // SIGKILL cannot be caught, so the renderer ends at once, as in a crash.
        QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    }

    // Answers the page's open dialog; true when it offered to stop the page's dialogs and the offer was
    // taken.
    bool answerDialogTakingTheStopOffer() const
    {
        // Returns false when no page dialog is open. The timer in the runaway test calls this
        // every tick, even when no dialog has come.
        auto *dialog = browser()->findChild<QDialog *>(QStringLiteral("pageDialog"));
        if (!dialog || !dialog->isVisible())
            return false;
        auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("stopPageDialogs"));
        // The checkbox exists only when the dialog offers to stop; the dialog is accepted either
        // way.
        if (stop)
            stop->setChecked(true);
        dialog->accept();
        // The pointer converts to bool, so this is true only when the offer was there and has been
        // checked.
        return stop;
    }
};

} // namespace

class TestStoppedPages : public QObject
{
    Q_OBJECT

private slots:
    void aPageWhoseRendererEndsSaysSoAndTheTextCommandsReport_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("report");
        // Each row pairs a menu item with the start of the one message it must log on an ended
        // page: the handler's name, CRLF, then the number as given.
        QTest::newRow("Display current doc") << "mnuLinksDisplayCurrHTMLDoc"
                                             << "mnuLinksDisplayCurrHTMLDoc_Click\r\n-2147417848     ";
        QTest::newRow("List links") << "mnuLinksListLinks"
                                    << "mnuLinksListLinks_Click\r\n-2147417848     ";
    }

    void aPageWhoseRendererEndsSaysSoAndTheTextCommandsReport()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, report);
        EngineWindow w;
        w.start();
        w.open("/page/Alpha", "Alpha");
        QVERIFY(!w.stoppedBarShown());

        // Ends the renderer while page Alpha is showing, with the window otherwise untouched.
        w.killRenderer();

        // The bar comes asynchronously, once the engine has noticed that the renderer ended.
        QTRY_VERIFY_WITH_TIMEOUT(w.stoppedBarShown(), RealEngineWindow::LoadTimeoutMs);
        QVERIFY2(
            w.stoppedMessage().contains(QLatin1String("stopped working")), qPrintable(w.stoppedMessage()));
        // On the ended page the command logs one message, keeps the web view and leaves no busy
        // pointer behind.
        w.trigger(menuItem.toLatin1().constData());
        QCOMPARE(w.components->messageLog.shown.size(), 1);
        QVERIFY2(w.components->messageLog.shown.constFirst().startsWith(report),
            qPrintable(w.components->messageLog.shown.constFirst()));
        QVERIFY(!w.inTextView());
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);

        // Refresh brings the page back, and the commands work on it again.
        w.components->messageLog.shown.clear();
        // Makes sure the first load of Alpha is counted before the baseline is taken, so that any
        // increase seen afterwards comes from Refresh.
        w.server.waitForRequest("/page/Alpha");
        const qsizetype requestsBefore = w.server.requestedPaths().size();
        QTest::mouseClick(
            w.stoppedBar()->findChild<QPushButton *>(QStringLiteral("stoppedPageRefresh")), Qt::LeftButton);
        // Refresh must fetch the page from the server again, not only hide the bar.
        QTRY_VERIFY_WITH_TIMEOUT(
            w.server.requestedPaths().size() > requestsBefore, RealEngineWindow::LoadTimeoutMs);
        QTRY_VERIFY(!w.stoppedBarShown());
        // Waits for the engine to be idle, so the command reads the reloaded document.
        QTRY_VERIFY_WITH_TIMEOUT(!w.engine()->busy(), RealEngineWindow::LoadTimeoutMs);
        w.trigger("mnuLinksDisplayCurrHTMLDoc");
        QVERIFY(w.c().Text1->text().startsWith(QLatin1String("<h1>Alpha</h1>")));
        QCOMPARE(w.components->messageLog.shown, QStringList());
    }

    void aRunawayPageEndsOnStopAndOnEveryNavigation_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("action");
        // Builds six rows, two pages by three actions, named for example "endless loop, Back".
        for (const char *action : {"Stop", "Back", "same-site page"}) {
            QTest::addRow("endless loop, %s", action) << SpinningPage << "Spin" << action;
            QTest::addRow("dialogs stopped, %s", action) << AlertingPage << "Alerts" << action;
        }
    }

    void aRunawayPageEndsOnStopAndOnEveryNavigation()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, title);
        QFETCH(QString, action);
        EngineWindow w;
        w.start();
        // Set before the runaway page loads, so that the limit applies to its script.
        w.engine()->setRunawayTimeLimit(1000);
        w.server.setPage("/runaway", page);
        w.open("/page/Before", "Before");
        // A dialog waits in an event loop of its own, which may run inside any wait of the test: the answers
        // come from events too.
        bool dialogsStopped = false;
        QTimer answering;
        // The timer's context is the frame, so the lambda stops with it. Timer events still run
        // inside the nested loop of a dialog and inside the QTRY waits.
        connect(&answering, &QTimer::timeout, w.frame.get(), [&] {
            // Once the offer has been taken, the latch stops any further answers. With the
            // spinning page no dialog opens, so the call returns false on each tick.
            if (!dialogsStopped && w.answerDialogTakingTheStopOffer())
                dialogsStopped = true;
        });
        answering.start(50);
        w.open("/runaway", title);
        // Only the alerting page must see its dialogs stopped first. Its loop then calls alert()
        // without showing anything, and never yields.
        if (title == "Alerts")
            QTRY_VERIFY_WITH_TIMEOUT(dialogsStopped, RealEngineWindow::LoadTimeoutMs);

        if (action == "Stop") {
            w.trigger("mnuGoStop");
            QTRY_VERIFY_WITH_TIMEOUT(w.stoppedBarShown(), RealEngineWindow::LoadTimeoutMs);
            // "did not answer" tells a stopped script apart from the "stopped working" of an ended
            // renderer.
            QVERIFY2(
                w.stoppedMessage().contains(QLatin1String("did not answer")), qPrintable(w.stoppedMessage()));
            // The window goes on to other pages of the site.
            w.open("/page/After", "After");
            QVERIFY(!w.stoppedBarShown());
        } else if (action == "Back") {
            w.trigger("mnuGoBack");
            // Going back must bring "Before" even while the runaway page holds its renderer.
            QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Before"), RealEngineWindow::LoadTimeoutMs);
            QVERIFY(!w.stoppedBarShown());
        } else {
            w.open("/page/After", "After");
            QVERIFY(!w.stoppedBarShown());
        }
        // In every row the engine ends idle and nothing was logged as untrapped.
        QTRY_VERIFY_WITH_TIMEOUT(!w.engine()->busy(), RealEngineWindow::LoadTimeoutMs);
        QCOMPARE(w.components->messageLog.untrapped, QStringList());
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestStoppedPages)
#include "tst_enginestoppedpage.moc"
