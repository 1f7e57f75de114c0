// The built program under the window manager: its title bar is on the screen, and the whole page shows, down
// to a bar the page keeps at its bottom edge, whatever bars and rows the window shows.

#include "browserprocess.h"
#include "finishtest.h"
#include "testserver.h"

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int RepaintMs = 10000;
constexpr int BarHeight = 40;
const QRgb TopColour = qRgb(0, 200, 255);
const QRgb BarColour = qRgb(255, 0, 200);

// A page with a bar of 40 pixels fixed to the bottom of the view, and one of another colour to its top.
QByteArray pageWithBars()
{
    const QByteArray height = QByteArray::number(BarHeight);
    return "<html><head><title>bottom bar</title><style>html, body { margin: 0; height: 100%; }"
           "div { position: fixed; left: 0; right: 0; height: "
        + height
        + "px; } #top { top: 0; background: rgb(0, 200, 255); } #bottom { bottom: 0; background: rgb(255, 0, "
          "200); }</style></head><body><div id=\"top\"></div><div id=\"bottom\"></div></body></html>";
}

// Where the page's bars are on the screen: in the middle column of the window, and at the view's right end,
// where the find row lies over the top bar.
struct PageOnScreen
{
    int viewTop = -1;
    int barRows = 0;
    int barBottom = -1;
    int topBarRowsAtTheRight = 0;

    bool operator==(const PageOnScreen &) const = default;
    QString toString() const
    {
        return QStringLiteral(
            "view from row %1, %2 rows of the bottom bar down to row %3, %4 of the top bar at "
            "the right")
            .arg(viewTop)
            .arg(barRows)
            .arg(barBottom)
            .arg(topBarRowsAtTheRight);
    }
};

PageOnScreen measure(const QImage &screen, const QRect &window)
{
    PageOnScreen page;
    const int middle = window.center().x();
    const int right = window.right() - 25;
    if (screen.isNull() || !screen.rect().contains(window.center()) || right < middle)
        return page;
    for (int y = 0; y < screen.height(); ++y) {
        const QRgb pixel = screen.pixel(middle, y);
        if (pixel == TopColour && page.viewTop < 0)
            page.viewTop = y;
        if (pixel == BarColour) {
            ++page.barRows;
            page.barBottom = y;
        }
        page.topBarRowsAtTheRight += screen.pixel(right, y) == TopColour;
    }
    return page;
}

} // namespace

class TestE2ePageArea : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theTitleBarIsOnTheScreen();
    void thePagesBottomBarShowsWholeInEveryState();

private:
    PageOnScreen look(const QString &state = {}) const;
    // Waits until the page has moved on the screen from `before` and shows its whole bottom bar, for a while,
    // and answers where it is then.
    PageOnScreen waitForTheNextState(const QString &state, const PageOnScreen &before) const;
    bool frameIsOnTheScreen() const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    QRect m_screen;
};

void TestE2ePageArea::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
}

void TestE2ePageArea::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_server->setPage(QStringLiteral("/bars"), pageWithBars());
    m_browser = std::make_unique<BrowserProcess>();
    QVERIFY2(m_browser->startAtHome(*m_server),
        qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
    m_screen = QGuiApplication::primaryScreen()->geometry();
}

void TestE2ePageArea::cleanup()
{
    if (!m_browser)
        return;
    finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

// The screen as it is now, kept among the artifacts under the state's name when it has one. Taken here rather
// than with BrowserProcess::screenshot, which waits for a screen without the text cursor's blinking.
PageOnScreen TestE2ePageArea::look(const QString &state) const
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (!state.isEmpty() && QDir().mkpath(QStringLiteral(TARNWICK_ARTIFACTS_DIR)))
        screen.save(QStringLiteral(TARNWICK_ARTIFACTS_DIR "/e2e_pagearea_%1.png").arg(state));
    return measure(screen, m_browser->windowGeometry());
}

PageOnScreen TestE2ePageArea::waitForTheNextState(const QString &state, const PageOnScreen &before) const
{
    // The engine draws the page at its new size a few frames after the view has moved, so what shows on the
    // way there is not what the user is left with: the wait ends at the whole bar, elsewhere than before.
    PageOnScreen now;
    (void)QTest::qWaitFor(
        [&] {
            now = look();
            return now != before && now.barRows == BarHeight;
        },
        RepaintMs);
    (void)look(state);
    return now;
}

bool TestE2ePageArea::frameIsOnTheScreen() const
{
    return m_screen.contains(m_browser->frameGeometry());
}

void TestE2ePageArea::theTitleBarIsOnTheScreen()
{
    const QRect frame = m_browser->frameGeometry();
    const QRect window = m_browser->windowGeometry();
    QVERIFY2(frame.top() < window.top(), "the window manager gave the window no title bar");
    QVERIFY2(m_screen.contains(frame),
        qPrintable(QStringLiteral("the frame %1,%2 %3x%4 reaches past the screen")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height())));
    QVERIFY(m_browser->isMaximized());

    // Restored, the window keeps its title bar on the screen, so it can be dragged.
    QVERIFY2(m_browser->toggleMaximizedByTitleBar(), qPrintable(m_browser->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(frameIsOnTheScreen(), RepaintMs);
    QVERIFY(m_browser->frameGeometry().top() < m_browser->windowGeometry().top());
}

void TestE2ePageArea::thePagesBottomBarShowsWholeInEveryState()
{
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/bars")).toString()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("bottom bar"))),
        qPrintable(m_browser->describe()));
    PageOnScreen page = waitForTheNextState(QStringLiteral("every_bar"), PageOnScreen());
    const auto barShowsWhole = [&](const char *state) {
        if (page.barRows == BarHeight)
            return true;
        qWarning("%s: %s", state, qPrintable(page.toString()));
        return false;
    };
    QVERIFY(barShowsWhole("every bar"));

    const auto next = [&](const char *state) {
        page = waitForTheNextState(
            QString::fromLatin1(state).replace(QLatin1Char(' '), QLatin1Char('_')), page);
        return barShowsWhole(state);
    };
    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+o"), QStringLiteral("t")));
    QVERIFY(next("toolbar hidden"));
    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+o"), QStringLiteral("s")));
    QVERIFY(next("toolbar and status bar hidden"));
    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+o"), QStringLiteral("t")));
    QVERIFY(next("status bar hidden"));
    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+o"), QStringLiteral("s")));
    QVERIFY(next("every bar again"));

    QVERIFY(m_browser->key(QStringLiteral("ctrl+f")));
    QVERIFY(next("find row open"));
    QVERIFY(m_browser->key(QStringLiteral("Escape")));
    QVERIFY(next("find row closed"));

    QVERIFY2(m_browser->toggleMaximizedByTitleBar(), qPrintable(m_browser->errorString()));
    QVERIFY(next("restored"));
    QVERIFY(frameIsOnTheScreen());
    QVERIFY2(m_browser->toggleMaximizedByTitleBar(), qPrintable(m_browser->errorString()));
    QVERIFY(next("maximised again"));
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2ePageArea)
#include "tst_e2e_pagearea.moc"
