// Browser windows, their pop-ups and their pages' dialogs opened and closed many times over on the real
// engine, with every processor kept busy and pages that keep the renderer and the compositor drawing: the
// program neither crashes nor keeps a window or a dialog.

#include "components/engine/qtwebengine.h"
#include "pagedialoguser.h"
#include "realenginewindow.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

constexpr int Rounds = 12;
constexpr int WindowTimeoutMs = 30000;

// A page that never stops drawing: a CSS animation, a canvas redrawn every frame. A click opens a pop-up
// with features (drawing too) and, a moment later, an alert; the title says how far it got.
const QByteArray DrawingPage
    = "<html><head><title>start</title><style>"
      "@keyframes spin { to { transform: rotate(360deg); } }"
      ".spin { width: 200px; height: 200px; background: linear-gradient(red, blue);"
      "  animation: spin 0.3s linear infinite; }"
      "</style></head><body>"
      "<div id=\"all\" style=\"position:fixed;inset:0\"><div class=\"spin\"></div>"
      "<canvas id=\"c\" width=\"400\" height=\"300\"></canvas></div><script>"
      "var c = document.getElementById('c').getContext('2d'), t = 0;"
      "(function draw() {"
      "  t++; c.fillStyle = 'hsl(' + (t * 7 % 360) + ',80%,50%)'; c.fillRect(0, 0, 400, 300);"
      "  requestAnimationFrame(draw); })();"
      "document.getElementById('all').onclick = function () {"
      "  if (OPEN) window.open('/drawing', 'pop', 'width=320,height=240');"
      "  document.title = 'clicked';"
      "  setTimeout(function () { DIALOG('still there?'); }, 0);"
      "};"
      "</script></body></html>";

// Keeps every processor busy until it is let go.
class BusyProcessors
{
public:
    BusyProcessors()
    {
        // One for each processor the test may run on, which may be fewer than the machine has.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 2;
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        }
    }
    ~BusyProcessors()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    BusyProcessors(const BusyProcessors &) = delete;
    BusyProcessors &operator=(const BusyProcessors &) = delete;

private:
    std::atomic<bool> m_stop {false};
    std::vector<std::thread> m_threads;
};

QList<QWidget *> shownPopups()
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("popupWindow") && widget->isVisible())
            shown.append(widget);
    }
    return shown;
}

} // namespace

class TestTeardownStress : public QObject
{
    Q_OBJECT

private slots:
    void windowsPopUpsAndDialogsComeAndGo()
    {
        RealEngineWindow program;
        QVERIFY(program.start());
        const BusyProcessors busy;
        for (int round = 0; round < Rounds; ++round) {
            // Each round closes the window another way: while its page waits in a dialog or not, with a
            // pop-up or not, the pop-up first or with the window.
            const bool popup = round % 2 == 0;
            const bool dialog = round % 3 != 2;
            const bool popupClosedFirst = popup && round % 4 == 0;
            program.server.setPage("/drawing",
                QByteArray(DrawingPage)
                    .replace("OPEN", popup ? "true" : "false")
                    .replace("DIALOG",
                        !dialog         ? "void"
                            : round % 2 ? "confirm"
                                        : "alert"));
            if (!program.browser()) {
                program.frame->showBrowserWindow();
                QVERIFY(program.waitForCaption(QStringLiteral("Home")));
            }
            program.open(QStringLiteral("/drawing"), QStringLiteral("start"));
            const QPointer<QMdiSubWindow> subWindow = program.frame->mdiArea()->subWindowList().value(0);
            QVERIFY(subWindow);
            const auto closeWindows = [&] {
                if (popupClosedFirst)
                    shownPopups().value(0)->close();
                subWindow->close();
            };
            // The page's script waits in its dialog, and the test with it: the user closes the windows from
            // inside that wait, once the pop-up has come.
            DialogUser user(program.browser(), [&](QDialog *, int) {
                if (!popup || QTest::qWaitFor([] { return shownPopups().size() == 1; }, WindowTimeoutMs))
                    closeWindows();
            });
            QVERIFY(clickInPageUntil(program.components->engine->widget(),
                [&] { return !subWindow || program.caption() == QStringLiteral("clicked"); }));
            if (!dialog) {
                if (popup)
                    QTRY_COMPARE_WITH_TIMEOUT(shownPopups().size(), 1, WindowTimeoutMs);
                closeWindows();
            }
            QTRY_VERIFY_WITH_TIMEOUT(!subWindow, WindowTimeoutMs);
            QCOMPARE(user.seen.size(), dialog ? 1 : 0);
            QVERIFY(!program.browser());
            QTRY_VERIFY(shownPopups().isEmpty());
        }
        // Nothing is kept: no window of a page, no dialog.
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(widget->objectName() != QLatin1String("popupWindow"), "a pop-up window was kept");
        QVERIFY(program.frame->findChildren<QDialog *>(QStringLiteral("pageDialog")).isEmpty());
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestTeardownStress)
#include "tst_teardownstress.moc"
