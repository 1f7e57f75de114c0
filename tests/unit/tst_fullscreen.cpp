/*
 * Tests page full screen. The engine's setFullScreen(true) must make the frame full screen, with
 * only the view covering the screen. Leaving, by the page or by Esc, must bring back the frame's
 * state, its geometry, the subwindow's maximised state and every control's place. The helpers
 * reduce the frame's controls to sorted text descriptions and wait until these stop changing, so a
 * before and an after can be compared. The other tests cover the notice label, Esc taking
 * precedence over stopping a load, and closing the browser window while in full screen.
 */
#include "browser/pagefullscreen.h"
#include "browserfixture.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

namespace {

// Every control of the frame that is not a window of its own: its name, and where it shows if it does.
QStringList controlsOf(QWidget *frame)
{
    // Each entry is "objectName className", followed by " shown x,y wxh" only when the control is
    // visible. A hidden control still appears by name, so hiding or showing it changes the list.
    QStringList controls;
    // findChildren searches recursively, so controls nested inside the subwindow count as well.
    for (QWidget *control : frame->findChildren<QWidget *>()) {
        // A child that is a window has its own place on the screen rather than in the frame's
        // layout.
        if (control->isWindow())
            continue;
        QString description
            = control->objectName() + u' ' + QString::fromLatin1(control->metaObject()->className());
        if (control->isVisible()) {
            // geometry() is relative to the parent. A control that moves together with its parent
            // keeps the same text; only a move within its parent shows up.
            const QRect place = control->geometry();
            description += QStringLiteral(" shown %1,%2 %3x%4")
                               .arg(place.x())
                               .arg(place.y())
                               .arg(place.width())
                               .arg(place.height());
        }
        controls.append(description);
    }
    // Raising a control changes the order of its siblings, not the window.
    controls.sort();
    return controls;
}

// The controls once the window's pending resizes have run: two looks in a row, with events between, agree.
QStringList settledControlsOf(QWidget *frame)
{
    QStringList previous;
    QStringList current = controlsOf(frame);
    // The result is not checked. After 5000 ms without two equal snapshots, the latest one is
    // returned anyway, and the caller's comparison reports the difference.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            // std::exchange stores the new snapshot in current and hands the old one to previous
            // in one step.
            previous = std::exchange(current, controlsOf(frame));
            return previous == current;
        },
        5000);
    return current;
}

// The shown controls outside the view and the windows around it.
QStringList shownBesideTheView(QWidget *frame, QWidget *view)
{
    QStringList shown;
    for (QWidget *control : frame->findChildren<QWidget *>()) {
        // The view, its ancestors (which contain it and must show) and its descendants are
        // skipped. In full screen anything left over is a bar or row that should have been hidden,
        // so the caller expects an empty list.
        if (control->isWindow() || !control->isVisible() || control == view || control->isAncestorOf(view)
            || view->isAncestorOf(control))
            continue;
        shown.append(control->objectName() + QStringLiteral(" ")
            + QString::fromLatin1(control->metaObject()->className()));
    }
    return shown;
}

QRect globalRect(QWidget *widget)
{
    // mapToGlobal of the origin gives the widget's place on the screen; with its size this gives
    // the rectangle that is compared with the screen's geometry.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The two ways out of full screen: the page asks for it through setFullScreen(false), or the user
// presses Esc in the view.
enum class Leave { ByPage, ByEsc };

// The program started, with its window active: the window's keys work.
void startActive(BrowserFixture &f)
{
    f.start();
    f.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
}

} // namespace

class TestFullScreen : public QObject
{
    Q_OBJECT

private slots:
    void onlyThePageFillsTheScreenAndLeavingRestoresTheWindow_data();
    void onlyThePageFillsTheScreenAndLeavingRestoresTheWindow();
    void theNoticeSaysHowToLeaveAndGoesAway();
    void escInFullScreenLeavesItRatherThanStoppingTheLoad();
    void closingTheBrowserWindowInFullScreenGivesTheFrameBack();
};

void TestFullScreen::onlyThePageFillsTheScreenAndLeavingRestoresTheWindow_data()
{
    // The columns are: frame maximised, toolbar shown, status bar shown, find row opened (Ctrl+F),
    // browser window maximised inside the frame, and the way out.
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<bool>("statusBar");
    QTest::addColumn<bool>("findRow");
    QTest::addColumn<bool>("browserWindowMaximised");
    QTest::addColumn<Leave>("leave");

    QTest::newRow("maximised, every bar, the page leaves")
        << true << true << true << false << true << Leave::ByPage;
    QTest::newRow("maximised, every bar, Esc") << true << true << true << false << true << Leave::ByEsc;
    QTest::newRow("normal, every bar, Esc") << false << true << true << false << true << Leave::ByEsc;
    QTest::newRow("normal, no toolbar, no status bar")
        << false << false << false << false << true << Leave::ByPage;
    QTest::newRow("maximised, no toolbar, find row open")
        << true << false << true << true << true << Leave::ByEsc;
    QTest::newRow("browser window not maximised in the frame")
        << true << true << true << false << false << Leave::ByEsc;
}

void TestFullScreen::onlyThePageFillsTheScreenAndLeavingRestoresTheWindow()
{
    QFETCH(bool, maximised);
    QFETCH(bool, toolbar);
    QFETCH(bool, statusBar);
    QFETCH(bool, findRow);
    QFETCH(bool, browserWindowMaximised);
    QFETCH(Leave, leave);

    BrowserFixture f;
    startActive(f);
    FrameWindow *frame = f.frame.get();
    if (!maximised) {
        // A restored frame gets a fixed, small geometry, so the exact rectangle can be checked
        // after leaving full screen.
        frame->showNormal();
        frame->setGeometry(60, 50, 700, 500);
    }
    // The browser's parent widget is the MDI subwindow that holds it.
    auto *browserWindow = qobject_cast<QMdiSubWindow *>(f.browser()->parentWidget());
    if (!browserWindowMaximised) {
        browserWindow->showNormal();
        browserWindow->setGeometry(20, 10, 560, 400);
    }
    if (!toolbar)
        f.controls().item("mnuOptionsToolbar")->trigger();
    if (!statusBar) {
        // The Options menu sets its marks as it opens.
        emit f.controls().menu("mnuOptions")->aboutToShow();
        f.controls().item("mnuOptionsStatusbar")->trigger();
    }
    if (findRow)
        QTest::keyClick(f.browser(), Qt::Key_F, Qt::ControlModifier);
    // QTRY waits for the status bar toggle to take effect before the state is recorded.
    QTRY_VERIFY(frame->statusBar1()->isVisible() == statusBar);
    // WindowActive is masked out on both sides, because activation is not part of what leaving
    // full screen restores.
    const Qt::WindowStates stateBefore = frame->windowState() & ~Qt::WindowActive;
    const QRect geometryBefore = frame->geometry();
    const QStringList before = settledControlsOf(frame);
    QWidget *view = f.engine()->widget();

    // Entering goes through the engine, as a page's request would.
    f.engine()->setFullScreen(true);
    QVERIFY(frame->isFullScreen());
    const QRect screen = frame->screen()->geometry();
    QTRY_COMPARE(frame->geometry(), screen);
    // The view must cover exactly the screen, with no offset left by the hidden bars and rows.
    QTRY_COMPARE(globalRect(view), screen);
    QCOMPARE(shownBesideTheView(frame, view), QStringList());
    QVERIFY(frame->menuBar()->isHidden());

    if (leave == Leave::ByEsc) {
        QTest::keyClick(view, Qt::Key_Escape);
        // Esc must reach the engine as an ExitFullScreen call; the frame is then checked to be out
        // of full screen.
        QVERIFY(f.engine()->calls.contains(QStringLiteral("ExitFullScreen")));
    } else {
        f.engine()->setFullScreen(false);
    }
    QVERIFY(!frame->isFullScreen());
    // A frame that was normal must not come back maximised, and one that was maximised must not
    // come back normal.
    QCOMPARE(frame->windowState() & ~Qt::WindowActive, stateBefore);
    QTRY_COMPARE(frame->geometry(), geometryBefore);
    // The last row checks that a restored subwindow stays restored.
    QCOMPARE(browserWindow->isMaximized(), browserWindowMaximised);
    // QTRY is used because the controls are laid out again only after the restored geometry's
    // events have run.
    QTRY_COMPARE(controlsOf(frame), before);
}

void TestFullScreen::theNoticeSaysHowToLeaveAndGoesAway()
{
    BrowserFixture f;
    f.start();
    auto *notice = f.browser()->findChild<QLabel *>(QStringLiteral("lblFullScreen"));
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    f.engine()->setFullScreen(true);
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(QStringLiteral("Esc")));
    // The notice's geometry, in its parent's coordinates, must fit inside the view's own
    // rectangle.
    QVERIFY(f.engine()->widget()->rect().contains(notice->geometry()));
    // The wait allows NoticeShownMs plus 2000 ms for timer and event delivery; the notice goes
    // away while full screen stays.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), PageFullScreen::NoticeShownMs + 2000);
    QVERIFY(f.frame->isFullScreen());

    // A second time, the notice shows again; leaving before its time takes it away with the rest.
    f.engine()->setFullScreen(false);
    f.engine()->setFullScreen(true);
    QVERIFY(notice->isVisible());
    f.engine()->setFullScreen(false);
    QVERIFY(!notice->isVisible());
}

void TestFullScreen::escInFullScreenLeavesItRatherThanStoppingTheLoad()
{
    BrowserFixture f;
    startActive(f);
    f.engine()->setFullScreen(true);
    // With isBusy set, Esc would otherwise stop the load. The calls list is cleared so that only
    // what this Esc causes is recorded.
    f.engine()->isBusy = true;
    f.engine()->calls.clear();
    QTest::keyClick(f.engine()->widget(), Qt::Key_Escape);
    // Exactly one call is allowed: ExitFullScreen, with no Stop beside it.
    QCOMPARE(f.engine()->calls, QStringList {QStringLiteral("ExitFullScreen")});
    QVERIFY(!f.frame->isFullScreen());
    // Out of full screen, Esc stops the load again.
    QTest::keyClick(f.engine()->widget(), Qt::Key_Escape);
    QCOMPARE(f.engine()->calls.last(), QStringLiteral("Stop"));
}

void TestFullScreen::closingTheBrowserWindowInFullScreenGivesTheFrameBack()
{
    BrowserFixture f;
    f.start();
    FrameWindow *frame = f.frame.get();
    // After start the frame is maximised, as the check below expects.
    const QRect geometryBefore = frame->geometry();
    f.engine()->setFullScreen(true);
    QVERIFY(frame->isFullScreen());

    qobject_cast<QMdiSubWindow *>(f.browser()->parentWidget())->close();
    // f.browser() becomes null once the browser window is gone; QTRY allows for deletion that
    // happens later in the event loop.
    QTRY_VERIFY(!f.browser());
    QVERIFY(!frame->isFullScreen());
    // The page never left full screen, yet the frame still gets its maximised state, menu bar and
    // status bar back.
    QVERIFY(frame->isMaximized());
    QTRY_COMPARE(frame->geometry(), geometryBefore);
    QVERIFY(frame->menuBar()->isVisible());
    QVERIFY(frame->statusBar1()->isVisible());
}

QTEST_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
