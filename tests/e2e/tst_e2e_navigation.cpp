/*
 * End-to-end tests that start the built program against a fresh local test server for each test
 * and drive it as a user would, through clicks, keys and menus. Navigation checks wait both for
 * the window title to name the expected page and for the server to log a new request for it. Stop
 * and Esc checks hold a page back or serve a script page that reports keys in its title. The
 * Options menu checks compare screenshots of one bar's screen rows before and after each switch.
 * Each test has a new server and browser from init, and cleanup finishes the browser before both
 * go.
 */
#include "browserprocess.h"
#include "finishtest.h"
#include "testserver.h"

#include <QImage>
#include <QTest>

#include <memory>

// The toolbar and Go menu commands of the built program against the local server, Esc where nothing loads,
// and the Options menu's toolbar and status bar switches as they look on screen.
class TestE2eNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backForwardAndHome_data();
    void backForwardAndHome();
    void stopWhileAPageIsHeldBack_data();
    void stopWhileAPageIsHeldBack();
    void escInAPageReachesThePageAndLeavesTheWindowKeysWorking();
    void escInTheAddressBoxKeepsTheDraft();
    void optionsSwitchHidesAndShowsItsBar_data();
    void optionsSwitchHidesAndShowsItsBar();

private:
    // Each navigation test runs once per value, so the toolbar button and the Go menu item for a
    // command are both exercised.
    enum class Via { Toolbar, GoMenu };
    struct GoCommand
    {
        // Found on the toolbar by this text, while the mnemonic is the key pressed once alt+g has
        // opened the Go menu.
        const char *toolTip;
        const char *mnemonic;
    };

    bool run(const GoCommand &command, Via via);
    // Presses Esc until the title says the page saw it: an Esc that comes while the page still counts as
    // loading stops the load instead.
    bool escapeUntilTheTitleIs(const QString &title);
    bool enterAddressOfPage(const QString &name);
    // Counts every time the server logged exactly this path, including loads from earlier steps.
    int requestsFor(const QString &path) const;
    // Only a count above countBefore passes, so the command must have made a fresh request within
    // PageMs, not only changed the caption.
    bool waitForAnotherRequest(const QString &path, int countBefore);
    QImage screenshot(const QString &name);
    // Screen rows to compare, less the progress bar, which the busy timer moves on its own.
    struct Band
    {
        // Screen coordinates, from widgetRect translated by the window's top-left corner.
        QRect area;
        QRect ignored;
    };

    Band bandOnScreen(const QString &objectName);
    bool waitForBand(
        const QString &name, const QImage &reference, const Band &band, bool changed, double &share);

    // Both are made anew in init and released in cleanup, the browser before the server.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
};

namespace {

// Upper bound, in milliseconds, on polling screenshots for a repaint to settle.
constexpr int RepaintMs = 10000;

QString titleWith(const QString &caption)
{
    return BrowserProcess::frameTitleWith(caption);
}

// The share of the band's pixels that differ between two screenshots, 0 to 1.
double differingShare(const QImage &a, const QImage &b, const QRect &area, const QRect &ignored)
{
    // Clipping to both images keeps pixel() inside them; a band wholly off either image yields 0,
    // which the unchanged check would accept.
    const QRect compared = area & a.rect() & b.rect();
    if (compared.isEmpty())
        return 0;
    qint64 differing = 0;
    for (int y = compared.top(); y <= compared.bottom(); ++y) {
        for (int x = compared.left(); x <= compared.right(); ++x)
            differing += !ignored.contains(x, y) && a.pixel(x, y) != b.pixel(x, y);
    }
    // Ignored pixels still count in the denominator, so a 100x20 band with 200 changed pixels
    // gives 200 / 2000 = 0.10, just enough for ChangedShare.
    return double(differing) / (double(compared.width()) * compared.height());
}

// A band counts as changed when a tenth of it differs, and as unchanged when almost nothing does.
constexpr double ChangedShare = 0.10;
// On the same 2000-pixel band, at most 10 differing pixels still count as unchanged.
constexpr double UnchangedShare = 0.005;

} // namespace

void TestE2eNavigation::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
}

void TestE2eNavigation::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
    QVERIFY2(m_browser->startAtHome(*m_server),
        qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
}

void TestE2eNavigation::cleanup()
{
    // When init failed before the browser was made, there is nothing to finish.
    if (!m_browser)
        return;
    // The browser is finished while the server is still up; the server goes last.
    finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

bool TestE2eNavigation::run(const GoCommand &command, Via via)
{
    if (via == Via::Toolbar)
        return m_browser->clickToolbarButton(QLatin1String(command.toolTip));
    // alt+g opens the Go menu and the mnemonic picks the command from it.
    return m_browser->chooseMenuItem(QStringLiteral("alt+g"), QLatin1String(command.mnemonic));
}

bool TestE2eNavigation::enterAddressOfPage(const QString &name)
{
    return m_browser->enterAddress(m_server->url(QStringLiteral("/page/") + name).toString())
        && m_browser->waitForWindowTitle(titleWith(name));
}

int TestE2eNavigation::requestsFor(const QString &path) const
{
    return int(m_server->requestedPaths().count(path));
}

bool TestE2eNavigation::waitForAnotherRequest(const QString &path, int countBefore)
{
    return QTest::qWaitFor([&] { return requestsFor(path) > countBefore; }, BrowserProcess::PageMs);
}

QImage TestE2eNavigation::screenshot(const QString &name)
{
    return QImage(m_browser->screenshot(QStringLiteral("e2e_navigation_") + name));
}

TestE2eNavigation::Band TestE2eNavigation::bandOnScreen(const QString &objectName)
{
    const QPoint window = m_browser->windowGeometry().topLeft();
    // The progress bar is always the ignored part, whichever bar forms the band.
    return {m_browser->widgetRect(objectName).translated(window),
        m_browser->widgetRect(QStringLiteral("tbrProgress")).translated(window)};
}

// Takes screenshots until the band has changed from the reference (or looks like it again), as the window
// repaints.
bool TestE2eNavigation::waitForBand(
    const QString &name, const QImage &reference, const Band &band, bool changed, double &share)
{
    return QTest::qWaitFor(
        [&] {
            // share keeps the last measurement, so a timed-out wait can report how far the band
            // got.
            share = differingShare(reference, screenshot(name), band.area, band.ignored);
            // changed asks for at least ChangedShare, unchanged for at most UnchangedShare; the
            // gap between them fails both ways.
            return changed ? share >= ChangedShare : share <= UnchangedShare;
        },
        RepaintMs);
}

void TestE2eNavigation::backForwardAndHome_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("toolbar") << Via::Toolbar;
    QTest::newRow("go_menu") << Via::GoMenu;
}

// History is home, one, two, so Back lands on one, Forward on two, and Home on home.
void TestE2eNavigation::backForwardAndHome()
{
    QFETCH(Via, via);
    QVERIFY2(enterAddressOfPage(QStringLiteral("one")), qPrintable(m_browser->describe()));
    QVERIFY2(enterAddressOfPage(QStringLiteral("two")), qPrintable(m_browser->describe()));

    // Taken before the command, so the load of one from entering its address does not satisfy the
    // wait.
    const int oneBefore = requestsFor(QStringLiteral("/page/one"));
    QVERIFY(run({"Back", "b"}, via));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("one"))), qPrintable(m_browser->describe()));
    QVERIFY(waitForAnotherRequest(QStringLiteral("/page/one"), oneBefore));

    const int twoBefore = requestsFor(QStringLiteral("/page/two"));
    QVERIFY(run({"Forward", "f"}, via));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("two"))), qPrintable(m_browser->describe()));
    QVERIFY(waitForAnotherRequest(QStringLiteral("/page/two"), twoBefore));

    const int homeBefore = requestsFor(QStringLiteral("/page/home"));
    QVERIFY(run({"Home", "h"}, via));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("home"))), qPrintable(m_browser->describe()));
    QVERIFY(waitForAnotherRequest(QStringLiteral("/page/home"), homeBefore));
}

void TestE2eNavigation::stopWhileAPageIsHeldBack_data()
{
    // The same toolbar and Go menu rows, so Stop is tried both ways.
    backForwardAndHome_data();
}

void TestE2eNavigation::stopWhileAPageIsHeldBack()
{
    QFETCH(Via, via);
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/slow")).toString()));
    // Stop is pressed only once the server holds the /slow request, so the load is still pending.
    QVERIFY(m_server->waitForRequest(QStringLiteral("/slow"), BrowserProcess::PageMs));
    // While the engine waits, the busy timer shows it in the caption.
    QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("Processing..."))),
        qPrintable(m_browser->describe()));

    // Stop writes the location name into the caption at once and ends the busy timer, so the caption goes
    // back to the page still shown.
    QVERIFY(run({"Stop", "s"}, via));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("home"))), qPrintable(m_browser->describe()));
    // Lets the server answer the held request so nothing stays open at cleanup.
    m_server->releaseSlow();
}

bool TestE2eNavigation::escapeUntilTheTitleIs(const QString &title)
{
    // Each press gets two seconds to show in the title, and the presses go on until PageMs runs
    // out.
    constexpr int OnePressMs = 2000;
    return QTest::qWaitFor(
               [&] {
                   // If the program exits, the wait ends at once, and the isRunning check after it
                   // turns that into a failure rather than a full timeout.
                   return !m_browser->isRunning()
                       || (m_browser->key(QStringLiteral("Escape"))
                           && m_browser->waitForWindowTitle(title, OnePressMs));
               },
               BrowserProcess::PageMs)
        && m_browser->isRunning();
}

void TestE2eNavigation::escInAPageReachesThePageAndLeavesTheWindowKeysWorking()
{
    // The page changes its title only when an Escape keydown reaches its own script.
    m_server->setPage(QStringLiteral("/escape"),
        "<html><head><title>waiting for Esc</title></head><body><h1>Press Esc</h1><script>"
        "document.addEventListener('keydown', function (event) {"
        "  if (event.key === 'Escape') document.title = 'Esc seen';"
        "});</script></body></html>");
    QVERIFY2(m_browser->enterAddress(m_server->url(QStringLiteral("/escape")).toString())
            && m_browser->waitForWindowTitle(titleWith(QStringLiteral("waiting for Esc"))),
        qPrintable(m_browser->describe()));

    // Clicking the view gives the page the keyboard before Esc is pressed.
    QVERIFY(m_browser->clickWidget(QStringLiteral("ctlWebBrowser")));
    QVERIFY2(escapeUntilTheTitleIs(titleWith(QStringLiteral("Esc seen"))), qPrintable(m_browser->describe()));

    // The window's keys still work while the page has the keyboard.
    QVERIFY(m_browser->keyWhereTheFocusIs(QStringLiteral("alt+Left")));
    // alt+Left goes back from /escape to the home page it was entered from.
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("home"))), qPrintable(m_browser->describe()));
}

void TestE2eNavigation::escInTheAddressBoxKeepsTheDraft()
{
    // Select all, then typing, replaces the address box text with the draft's URL.
    QVERIFY(m_browser->clickWidget(QStringLiteral("cboAddress")));
    QVERIFY(m_browser->key(QStringLiteral("ctrl+a")));
    QVERIFY(m_browser->type(m_server->url(QStringLiteral("/page/draft")).toString()));
    QVERIFY(m_browser->key(QStringLiteral("Escape")));

    // Enter still fetches what was typed.
    QVERIFY(m_browser->key(QStringLiteral("Return")));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("draft"))), qPrintable(m_browser->describe()));
    // The program must still run after Esc and Enter in the address box.
    QVERIFY(m_browser->isRunning());
}

void TestE2eNavigation::optionsSwitchHidesAndShowsItsBar_data()
{
    QTest::addColumn<QString>("itemKey");
    QTest::addColumn<QString>("bar");
    // t and s are the item keys in the Options menu; the second column is the bar's object name on
    // screen.
    QTest::newRow("toolbar") << QStringLiteral("t") << QStringLiteral("WebToolbar");
    QTest::newRow("statusbar") << QStringLiteral("s") << QStringLiteral("StatusBar1");
}

void TestE2eNavigation::optionsSwitchHidesAndShowsItsBar()
{
    QFETCH(QString, itemKey);
    QFETCH(QString, bar);
    // The row's tag, toolbar or statusbar, prefixes the screenshot names.
    const QString name = QLatin1String(QTest::currentDataTag());
    const Band band = bandOnScreen(bar);
    // An empty band would compare as unchanged and let the second wait pass without showing
    // anything.
    QVERIFY(!band.area.isEmpty());
    const QImage shown = screenshot(name + QStringLiteral("_shown"));
    QVERIFY(!shown.isNull());
    double share = 0;

    // The first pick hides the bar; the second, below, shows it again, and both are judged against
    // the first screenshot.
    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+o"), itemKey));
    QVERIFY2(waitForBand(name + QStringLiteral("_hidden"), shown, band, true, share),
        qPrintable(QStringLiteral("where the bar was, only %1 of the pixels changed").arg(share)));

    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+o"), itemKey));
    QVERIFY2(waitForBand(name + QStringLiteral("_shown_again"), shown, band, false, share),
        qPrintable(QStringLiteral("the bar did not come back: %1 of its pixels differ").arg(share)));
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eNavigation)
#include "tst_e2e_navigation.moc"
