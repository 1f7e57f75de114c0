/*
 * Tests the browser window's layout in twips, through the Twips helpers. Resizing the MDI
 * subwindow runs Resize, which stretches the address combo, the links combo, the engine and the
 * text pane to fixed margins of ScaleWidth and ScaleHeight. A control keeps its earlier size
 * whenever its new one would be negative. The Options toolbar item moves the engine between the
 * tops 1350 and 990. Opening the Options menu corrects both marks, and OptionsStatusbarProc finds
 * its item by name on the form it is given. Each test builds its own BrowserFixture and starts it,
 * and several check that nothing reached messageLog.untrapped.
 */
#include "browser/twips.h"
#include "browserfixture.h"

#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

QMdiSubWindow *subWindowOf(const BrowserFixture &f)
{
    // qobject_cast gives null if the browser's parent is not a QMdiSubWindow.
    return qobject_cast<QMdiSubWindow *>(f.browser()->parentWidget());
}

// Gives the browser window's subwindow a size in pixels; the browser window's Resize runs on the way.
void resizeSubWindow(const BrowserFixture &f, QSize size)
{
    QMdiSubWindow *subWindow = subWindowOf(f);
    // The subwindow is restored first, so that the size given is the size it keeps.
    subWindow->showNormal();
    subWindow->resize(size);
}

// Twips per pixel of the browser window: the tolerance where pixel rounding is involved.
float onePixel(const BrowserFixture &f)
{
    // There are 1440 twips to an inch, divided by the logical dots per inch: at 96 dpi one pixel
    // is 15 twips.
    return 1440.0f / static_cast<float>(f.browser()->logicalDpiX());
}

// The size each Resize step would give, or the size the control keeps when that one would be negative.
float sizeOrKept(float computed, float previous)
{
    // For example, a computed width of -200 with a previous width of 500 gives 500.
    return computed < 0 ? previous : computed;
}

// The six stretched measures in twips, taken before a resize so that sizeOrKept has a previous
// value to fall back on.
struct Sizes
{
    float address;
    float links;
    float engineWidth;
    float engineHeight;
    float textWidth;
    float textHeight;
};

Sizes sizesOf(const BrowserFixture &f)
{
    const WindowControls c = f.controls();
    return {Twips::width(c.cboAddress), Twips::width(c.cboLinksList), Twips::width(f.engine()->widget()),
        Twips::height(f.engine()->widget()), Twips::width(f.textPane()->widget()),
        Twips::height(f.textPane()->widget())};
}

void triggerOptionsToolbar(const BrowserFixture &f)
{
    f.controls().item("mnuOptionsToolbar")->trigger();
}

void openOptionsMenu(const BrowserFixture &f)
{
    // Emitting aboutToShow runs the menu's mark update without popping the menu up.
    emit f.controls().menu("mnuOptions")->aboutToShow();
}

// The part of `view` that the frame shows: what each widget around it leaves inside its own rectangle, less
// the frame's status bar.
QRect shownPartOf(const QWidget *view, const FrameWindow &frame)
{
    QRect shown = view->rect();
    for (const QWidget *level = view->parentWidget(); level; level = level->parentWidget())
        shown &= QRect(view->mapFrom(level, QPoint(0, 0)), level->size());
    const QStatusBar *statusBar = frame.statusBar1();
    if (statusBar->isVisible()) {
        const QRect bar(view->mapFrom(&frame, statusBar->pos()), statusBar->size());
        // If the status bar's top, in view coordinates, is at or above the shown bottom, the shown
        // part ends on the row above it: a bottom of 499 with the bar at 480 becomes 479.
        if (bar.top() <= shown.bottom())
            shown.setBottom(bar.top() - 1);
    }
    return shown;
}

QString describe(const QRect &r)
{
    // Formats a rectangle as "x,y wxh" for failure messages.
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void resizeStretchesTheControls_data();
    void resizeStretchesTheControls();
    void linkComboReachesPastTheLinkPanelInAWideWindow();
    void toolbarToggleMovesTheEngine();
    void resizeKeepsTheEngineTopAfterTheToolbarWasHidden();
    void theViewLiesWithinWhatTheWindowShows_data();
    void theViewLiesWithinWhatTheWindowShows();
    void openingTheOptionsMenuCorrectsBothMarks_data();
    void openingTheOptionsMenuCorrectsBothMarks();
    void statusbarItemTogglesTheFrameStatusBar_data();
    void statusbarItemTogglesTheFrameStatusBar();
    void statusbarProcReachesTheItemByName();
    void statusbarProcFailsForAFormWithoutTheItem();
};

void TestLayout::resizeStretchesTheControls_data()
{
    QTest::addColumn<QSize>("subWindowSize");
    // This column marks the rows where Resize must keep some earlier width.
    QTest::addColumn<bool>("someStepRefused");

    QTest::newRow("medium") << QSize(800, 600) << false;
    QTest::newRow("wide") << QSize(1400, 900) << false;
    QTest::newRow("narrow and tall") << QSize(300, 700) << false;
    QTest::newRow("tiny") << QSize(60, 60) << true;
}

void TestLayout::resizeStretchesTheControls()
{
    QFETCH(QSize, subWindowSize);
    QFETCH(bool, someStepRefused);

    BrowserFixture f;
    f.start();
    // A known 640x480 start makes the previous sizes well defined.
    resizeSubWindow(f, QSize(640, 480));
    const Sizes previous = sizesOf(f);

    resizeSubWindow(f, subWindowSize);

    const WindowControls c = f.controls();
    QWidget *engine = f.engine()->widget();
    QWidget *text = f.textPane()->widget();
    // ScaleWidth and ScaleHeight are the browser window's inner size in twips.
    const float scaleWidth = Twips::scaleWidth(f.browser());
    const float scaleHeight = Twips::scaleHeight(f.browser());
    if (someStepRefused) {
        // The address box's width would be negative, the engine's would not; no height is left for the
        // engine.
        QVERIFY2(scaleWidth < 1060 && scaleHeight < 965 && scaleWidth > 100,
            qPrintable(QString::number(scaleWidth)));
    }

    const Sizes now = sizesOf(f);
    // The address box leaves room for the connection picture after it: a gap of 45 and a square of 240.
    QCOMPARE(now.address, sizeOrKept(scaleWidth - 960 - 100 - 45 - 240, previous.address));
    // The links combo's width is ScaleWidth - 1030, which is 10970 at a ScaleWidth of 12000.
    QCOMPARE(now.links, sizeOrKept(scaleWidth - 930 - 100, previous.links));
    QCOMPARE(now.engineWidth, sizeOrKept(scaleWidth - 100, previous.engineWidth));
    // ScaleHeight - 965 would reach 385 below the window from the engine's Top of 1350: it stops at the edge.
    QCOMPARE(now.engineHeight, std::max(0.0f, std::min(scaleHeight - 965, scaleHeight - 1350)));
    // The text pane always takes the engine's size in both directions.
    QCOMPARE(now.textWidth, now.engineWidth);
    QCOMPARE(now.textHeight, now.engineHeight);

    // Resize never moves a control.
    QCOMPARE(Twips::left(engine), 60.0f);
    QCOMPARE(Twips::top(engine), 1350.0f);
    QCOMPARE(Twips::left(text), 30.0f);
    QCOMPARE(Twips::top(text), 1350.0f);
    QCOMPARE(Twips::left(c.cboAddress), 960.0f);
    QCOMPARE(Twips::left(c.cboLinksList), 930.0f);
    QWidget *icon = f.browser()->findChild<QWidget *>(QStringLiteral("imgConnectionSecurity"));
    QVERIFY(icon);
    // The icon follows the address box's right edge after the 45-twip gap.
    QCOMPARE(Twips::left(icon), 960 + now.address + 45);
    // The icon is centred in the 315-twip row that starts at 30, which gives 30 + 37.5 = 67.5.
    QCOMPARE(Twips::top(icon), 30 + (315 - 240) / 2.0f);
    QCOMPARE(Twips::width(icon), 240.0f);
    if (!someStepRefused)
        QCOMPARE(Twips::left(icon) + Twips::width(icon), scaleWidth - 100);

    // On screen the engine ends 40 twips inside the window's right edge and at its bottom edge.
    if (!someStepRefused) {
        const float pixel = onePixel(f);
        QVERIFY(
            qAbs(static_cast<float>(engine->geometry().right() + 1) * pixel - (scaleWidth - 40)) <= pixel);
        QCOMPARE(engine->geometry().bottom() + 1, f.browser()->height());
    }
}

void TestLayout::linkComboReachesPastTheLinkPanelInAWideWindow()
{
    BrowserFixture f;
    f.start();
    resizeSubWindow(f, QSize(1400, 900));
    const WindowControls c = f.controls();
    const float scaleWidth = Twips::scaleWidth(f.browser());
    // The panel's 11880 plus the 100 margin: beyond this, the combo's right edge at ScaleWidth -
    // 100 lies past the panel.
    QVERIFY(scaleWidth > 11880 + 100);

    QCOMPARE(Twips::width(c.picLinksListContainer), 11880.0f);
    QCOMPARE(Twips::left(c.cboLinksList) + Twips::width(c.cboLinksList), scaleWidth - 100);
    // The panel cuts the combo off at its own right edge.
    QVERIFY(c.cboLinksList->geometry().right() > c.picLinksListContainer->width());
    QVERIFY(c.picLinksListContainer->width() < c.picFavouritesListContainer->width());
}

void TestLayout::toolbarToggleMovesTheEngine()
{
    BrowserFixture f;
    f.start();
    const WindowControls c = f.controls();
    QWidget *engine = f.engine()->widget();
    QCOMPARE(Twips::top(engine), 1350.0f);
    QVERIFY(c.item("mnuOptionsToolbar")->isChecked());

    triggerOptionsToolbar(f);

    // Hiding the toolbar frees its 360-twip row: 1350 - 360 = 990. The address row moves from 360
    // to 0 and the favourites row from 795 to 435.
    QCOMPARE(Twips::top(engine), 990.0f);
    QVERIFY(!c.item("mnuOptionsToolbar")->isChecked());
    QVERIFY(c.WebToolbar->isHidden());
    // The engine's on-screen y, converted to twips, must be within one pixel of 990.
    QVERIFY(qAbs(static_cast<float>(engine->y()) * onePixel(f) - 990.0f) <= onePixel(f));
    // The rows move up with the toolbar; the text pane stays where it was.
    QCOMPARE(Twips::top(c.picAddressContainer), 0.0f);
    QCOMPARE(Twips::top(c.picFavouritesListContainer), 435.0f);
    QCOMPARE(Twips::top(f.textPane()->widget()), 1350.0f);
    // Moved up, the engine still ends at the window's bottom edge.
    QCOMPARE(engine->geometry().bottom() + 1, f.browser()->height());

    triggerOptionsToolbar(f);

    QCOMPARE(Twips::top(engine), 1350.0f);
    QVERIFY(c.item("mnuOptionsToolbar")->isChecked());
    QVERIFY(!c.WebToolbar->isHidden());
    QCOMPARE(Twips::top(c.picAddressContainer), 360.0f);
    QCOMPARE(Twips::top(c.picFavouritesListContainer), 795.0f);
    QCOMPARE(engine->geometry().bottom() + 1, f.browser()->height());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

void TestLayout::resizeKeepsTheEngineTopAfterTheToolbarWasHidden()
{
    BrowserFixture f;
    f.start();
    triggerOptionsToolbar(f);

    resizeSubWindow(f, QSize(700, 500));

    QWidget *engine = f.engine()->widget();
    // Resize keeps the top of 990 rather than setting it back to 1350.
    QCOMPARE(Twips::top(engine), 990.0f);
    QCOMPARE(Twips::width(engine), Twips::scaleWidth(f.browser()) - 100);
    // The engine's bottom stays at the window's edge.
    QCOMPARE(Twips::height(engine), Twips::scaleHeight(f.browser()) - 990);
}

void TestLayout::theViewLiesWithinWhatTheWindowShows_data()
{
    QTest::addColumn<QSize>("frameSize");
    // An empty size keeps the browser window maximised in the frame.
    QTest::addColumn<QSize>("browserWindowSize");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<bool>("statusBar");
    QTest::addColumn<bool>("findRow");
    QTest::addColumn<bool>("textView");

    const QSize large(1280, 1000);
    const QSize medium(1024, 768);
    // A default QSize is invalid, so the isValid check below skips the subwindow resize.
    const QSize maximised;
    QTest::newRow("every bar") << large << maximised << true << true << false << false;
    QTest::newRow("toolbar hidden") << medium << maximised << false << true << false << false;
    QTest::newRow("status bar hidden") << medium << maximised << true << false << false << false;
    QTest::newRow("both hidden") << medium << maximised << false << false << false << false;
    QTest::newRow("find row open") << medium << maximised << true << true << true << false;
    QTest::newRow("text view") << medium << maximised << true << true << false << true;
    QTest::newRow("text view, toolbar hidden") << medium << maximised << false << true << false << true;
    QTest::newRow("small frame") << QSize(500, 400) << maximised << true << true << false << false;
    // The window is taller than its rows, but not by the room the arithmetic keeps below them.
    QTest::newRow("frame little taller than the rows")
        << QSize(400, 125) << maximised << true << true << false << false;
    QTest::newRow("browser window restored") << medium << QSize(600, 400) << true << true << false << false;
    QTest::newRow("browser window restored, toolbar hidden, text view")
        << medium << QSize(600, 400) << false << true << false << true;
    QTest::newRow("tiny browser window") << medium << QSize(60, 60) << true << true << false << false;
}

void TestLayout::theViewLiesWithinWhatTheWindowShows()
{
    QFETCH(QSize, frameSize);
    QFETCH(QSize, browserWindowSize);
    QFETCH(bool, toolbar);
    QFETCH(bool, statusBar);
    QFETCH(bool, findRow);
    QFETCH(bool, textView);

    BrowserFixture f;
    f.start();
    // The frame is activated so that Ctrl+F reaches the window's keys.
    f.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    // The frame is restored so that the geometry set next holds.
    f.frame->showNormal();
    f.frame->setGeometry(QRect(QPoint(0, 0), frameSize));
    if (browserWindowSize.isValid())
        resizeSubWindow(f, browserWindowSize);
    if (textView)
        f.showTextView();
    if (!toolbar)
        triggerOptionsToolbar(f);
    if (!statusBar) {
        openOptionsMenu(f);
        f.controls().item("mnuOptionsStatusbar")->trigger();
    }
    if (findRow) {
        QTest::keyClick(f.browser(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.browser()->findChild<QWidget *>(QStringLiteral("findRow"))->isVisible());
    }
    // QTRY waits because the new size and the status bar change take effect only after events have
    // run.
    QTRY_COMPARE(f.frame->size(), frameSize);
    QTRY_COMPARE(f.frame->statusBar1()->isVisible(), statusBar);

    // The view checked is the one in use: the text pane in text view, otherwise the engine's
    // widget.
    QWidget *view = textView ? f.textPane()->widget() : f.engine()->widget();
    QVERIFY(view->isVisible());
    const QRect shown = shownPartOf(view, *f.frame);
    // A window with no room below its rows leaves the view no height at all.
    QVERIFY2(shown == view->rect() || view->height() == 0,
        qPrintable(
            QStringLiteral("of the view %1 only %2 shows").arg(describe(view->rect()), describe(shown))));
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

void TestLayout::openingTheOptionsMenuCorrectsBothMarks_data()
{
    QTest::addColumn<bool>("toolbarShown");
    QTest::addColumn<bool>("statusBarShown");

    QTest::newRow("both shown") << true << true;
    QTest::newRow("toolbar hidden") << false << true;
    QTest::newRow("status bar hidden") << true << false;
    QTest::newRow("both hidden") << false << false;
}

void TestLayout::openingTheOptionsMenuCorrectsBothMarks()
{
    QFETCH(bool, toolbarShown);
    QFETCH(bool, statusBarShown);

    BrowserFixture f;
    f.start();
    const WindowControls c = f.controls();
    c.WebToolbar->setVisible(toolbarShown);
    f.frame->statusBar1()->setVisible(statusBarShown);
    // Both marks are set opposite to what shows, so opening the menu must set them from the
    // visibility rather than flip them.
    c.item("mnuOptionsToolbar")->setChecked(!toolbarShown);
    c.item("mnuOptionsStatusbar")->setChecked(!statusBarShown);

    openOptionsMenu(f);

    QCOMPARE(c.item("mnuOptionsToolbar")->isChecked(), toolbarShown);
    QCOMPARE(c.item("mnuOptionsStatusbar")->isChecked(), statusBarShown);
}

void TestLayout::statusbarItemTogglesTheFrameStatusBar_data()
{
    QTest::addColumn<bool>("openMenuFirst");
    QTest::addColumn<bool>("shownAfterFirstClick");

    // After the load the status bar shows while its item has no mark; only opening the menu corrects that.
    QTest::newRow("menu opened first") << true << false;
    QTest::newRow("mark not yet corrected") << false << true;
}

void TestLayout::statusbarItemTogglesTheFrameStatusBar()
{
    QFETCH(bool, openMenuFirst);
    QFETCH(bool, shownAfterFirstClick);

    BrowserFixture f;
    f.start();
    const WindowControls c = f.controls();
    QStatusBar *statusBar = f.frame->statusBar1();
    QVERIFY(!statusBar->isHidden());
    // After start the status bar shows while its mark is off.
    QVERIFY(!c.item("mnuOptionsStatusbar")->isChecked());
    if (openMenuFirst)
        openOptionsMenu(f);

    c.item("mnuOptionsStatusbar")->trigger();
    // With the menu opened first, the mark goes from on to off and the bar hides. Without it, the
    // mark goes from off to on, and the bar, already shown, stays shown.
    QCOMPARE(c.item("mnuOptionsStatusbar")->isChecked(), shownAfterFirstClick);
    QCOMPARE(!statusBar->isHidden(), shownAfterFirstClick);

    c.item("mnuOptionsStatusbar")->trigger();
    // The second trigger flips both the mark and the bar's visibility back.
    QCOMPARE(c.item("mnuOptionsStatusbar")->isChecked(), !shownAfterFirstClick);
    QCOMPARE(!statusBar->isHidden(), !shownAfterFirstClick);
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

void TestLayout::statusbarProcReachesTheItemByName()
{
    BrowserFixture f;
    f.start();
    QWidget otherForm;
    // The action belongs to otherForm and is found there only by its object name.
    auto *item = new QAction(&otherForm);
    item->setObjectName(QStringLiteral("mnuOptionsStatusbar"));
    item->setCheckable(true);
    item->setChecked(true);

    // The proc is given another form. It unchecks that form's item and hides the frame's status
    // bar, while the browser's own item stays unchecked.
    f.browser()->OptionsStatusbarProc(&otherForm);

    QVERIFY(!item->isChecked());
    QVERIFY(f.frame->statusBar1()->isHidden());
    QVERIFY(!f.controls().item("mnuOptionsStatusbar")->isChecked());
}

void TestLayout::statusbarProcFailsForAFormWithoutTheItem()
{
    BrowserFixture f;
    f.start();
    QObject stranger;

    // An object with no item of that name makes the proc throw AppError, and neither the status
    // bar nor the mark changes.
    QVERIFY_THROWS_EXCEPTION(AppError, f.browser()->OptionsStatusbarProc(&stranger));

    QVERIFY(!f.frame->statusBar1()->isHidden());
    QVERIFY(!f.controls().item("mnuOptionsStatusbar")->isChecked());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
