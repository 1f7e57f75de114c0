// A page in full screen on the real engine: the page's request after the user's click fills the screen with
// the page alone; Esc, the page itself, a navigation and the renderer's end all give the window back as it
// was.

#include "browser/browserwindow.h"
#include "components/engine/qtwebengine.h"
#include "pagedialoguser.h"
#include "realenginewindow.h"

#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>

namespace {

// A player with a button that asks for full screen and one that leaves it; the page says which it is in.
// Each button does one thing, so that clicks repeated until the page reacts cannot undo each other.
const QByteArray PlayerPage = R"html(<html><head><title>Player</title></head><body style="margin:0">
<div id="player" style="width:100%;height:100%;background:#246">
<button id="enter" style="position:absolute;left:0;top:0;width:200px;height:80px"
  onclick="this.parentNode.requestFullscreen()">Full screen</button>
<button id="leave" style="position:absolute;left:0;top:100px;width:200px;height:80px"
  onclick="document.exitFullscreen()">Leave</button></div>
<p id="state">state: normal</p>
<script>
document.addEventListener('fullscreenchange', () => {
  document.getElementById('state').textContent
    = 'state: ' + (document.fullscreenElement ? 'full ' + document.fullscreenElement.id : 'normal');
});
</script></body></html>)html";

// Wraps the shared real-engine window so each test starts with the player page loaded and can read
// the page's own account of its full-screen state.
struct EngineWindow : RealEngineWindow
{
    // QVERIFY inside a void method only returns from start() on failure, so the caller goes on and
    // fails at its next check instead.
    void start()
    {
        QVERIFY(RealEngineWindow::start());
        // The page is registered after the base start() and before open(), which asks the server
        // for it; "Player" matches PlayerPage's title.
        server.setPage(QStringLiteral("/player"), PlayerPage);
        open("/player", "Player");
    }

    // Null if the browser's widget is not a QWebEngineView; every caller below dereferences it
    // without a check.
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(c().ctlWebBrowser->widget()); }
    // Cuts the page text from "state: " to the end of that line; for example "Full
    // screen\nLeave\nstate: full player" gives "state: full player". It gives an empty string once
    // the player page is gone, as after a navigation or the renderer's end.
    QString pageState() const
    {
        const QString text = c().ctlWebBrowser->pageText();
        const qsizetype at = text.indexOf(QLatin1String("state: "));
        return at < 0 ? QString() : text.mid(at).section(u'\n', 0, 0);
    }
    // Places the view's size at its top-left in global coordinates, so it equals the screen's
    // geometry only when the view covers the whole screen.
    QRect viewOnScreen() const { return QRect(view()->mapToGlobal(QPoint(0, 0)), view()->size()); }

    // Clicks the page's button until the frame is in full screen.
    bool enterFullScreen() const
    {
        return clickInPageUntil(view(), [this] { return frame->isFullScreen(); });
    }
};

// The four ways out of full screen, one per data row.
enum class Leave { Esc, Page, Navigation, RendererEnds };

} // namespace

class TestEngineFullScreen : public QObject
{
    Q_OBJECT

private slots:
    // An empty expected state skips the page check, since in those two rows the player page no
    // longer shows its state line.
    void thePageFillsTheScreenUntilItLeaves_data()
    {
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<QString>("pageStateAfter");
        QTest::newRow("Esc") << Leave::Esc << "state: normal";
        QTest::newRow("the page's exitFullscreen") << Leave::Page << "state: normal";
        QTest::newRow("a navigation") << Leave::Navigation << "";
        QTest::newRow("the renderer ends") << Leave::RendererEnds << "";
    }

    void thePageFillsTheScreenUntilItLeaves()
    {
        QFETCH(Leave, leave);
        QFETCH(QString, pageStateAfter);
        EngineWindow w;
        w.start();
        // The clicks that follow go to this window, so it is made active and waited for first.
        w.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.frame.get()));
        QVERIFY(w.frame->isMaximized());
        // The geometries before full screen are the values the window must return to exactly.
        const QRect frameBefore = w.frame->geometry();
        const QRect viewBefore = w.view()->geometry();
        QVERIFY(w.c().cboAddress->isVisible());

        QVERIFY(w.enterFullScreen());
        // The page's fullscreenchange listener confirms the page itself sees the player element as
        // the full-screen one.
        QTRY_COMPARE(w.pageState(), QStringLiteral("state: full player"));
        const QRect screen = w.frame->screen()->geometry();
        // The window resizes asynchronously, so the view's screen rectangle is retried until it
        // matches.
        QTRY_COMPARE(w.viewOnScreen(), screen);
        QVERIFY(!w.c().cboAddress->isVisible());
        QVERIFY(!w.c().WebToolbar->isVisible());
        QVERIFY(!w.frame->menuBar()->isVisible());
        QVERIFY(!w.frame->statusBar1()->isVisible());

        switch (leave) {
        case Leave::Esc:
            // Keys go to the view's focus proxy, the child that takes its keyboard input.
            QTest::keyClick(w.view()->focusProxy(), Qt::Key_Escape);
            break;
        case Leave::Page:
            // The point (20, 120) lies inside the Leave button, which spans 0 to 200 across and
            // 100 to 180 down.
            QVERIFY(clickInPageUntil(
                w.view(), [&w] { return !w.frame->isFullScreen(); }, QPoint(20, 120)));
            break;
        case Leave::Navigation:
            w.browser()->openAddress(w.server.url(QStringLiteral("/page/Next")).toString());
            break;
        case Leave::RendererEnds: {
            const qint64 pid = w.view()->page()->renderProcessPid();
            // A positive pid shows a renderer process is running before it is killed; kill returns
            // 0 only on success.
            QVERIFY(pid > 0);
            QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
            break;
        }
        }
        // The load timeout allows for a navigation or a renderer's end taking as long as a page
        // load.
        QTRY_VERIFY_WITH_TIMEOUT(!w.frame->isFullScreen(), RealEngineWindow::LoadTimeoutMs);
        QTRY_VERIFY(w.frame->isMaximized());
        QTRY_COMPARE(w.frame->geometry(), frameBefore);
        QTRY_COMPARE(w.view()->geometry(), viewBefore);
        QVERIFY(w.c().cboAddress->isVisible());
        QVERIFY(w.c().WebToolbar->isVisible());
        QVERIFY(w.frame->menuBar()->isVisible());
        QVERIFY(w.frame->statusBar1()->isVisible());
        if (!pageStateAfter.isEmpty())
            QTRY_COMPARE(w.pageState(), pageStateAfter);
        // A navigation must also finish on the new page, whose title the caption shows.
        if (leave == Leave::Navigation)
            QVERIFY(w.waitForCaption(QStringLiteral("Next")));
    }

    // Checks that leaving with Esc leaves nothing behind that blocks a second request from the
    // same page.
    void thePageMayEnterFullScreenAgainAfterLeaving()
    {
        EngineWindow w;
        w.start();
        w.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.frame.get()));
        QVERIFY(w.enterFullScreen());
        QTest::keyClick(w.view()->focusProxy(), Qt::Key_Escape);
        QTRY_COMPARE(w.pageState(), QStringLiteral("state: normal"));
        QVERIFY(!w.frame->isFullScreen());

        QVERIFY(w.enterFullScreen());
        QTRY_COMPARE(w.pageState(), QStringLiteral("state: full player"));
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestEngineFullScreen)
#include "tst_enginefullscreen.moc"
