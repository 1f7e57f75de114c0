#include "browserprocess.h"
#include "finishtest.h"
#include "testserver.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <memory>

// The built program started as a user starts it: its home page, its keys from the first moment, an address
// typed into the address box, an unreachable host, and the way out through the frame's File menu.
class TestE2eStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheHomePageOfTheEngineSettings();
    void keysWorkFromTheStartWithoutAClick_data();
    void keysWorkFromTheStartWithoutAClick();
    void typedAddressIsFetchedOnEnter();
    void unreachableHostShowsTheEnginesErrorPage_data();
    void unreachableHostShowsTheEnginesErrorPage();
    void frameExitEndsTheProgramWithCodeZero();

private:
    bool startAtHome();

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
};

namespace {

const QString FrameTitle = QStringLiteral("Tarnwick Web Browser 1.00");

// The frame's title while the maximised browser window shows a page with this caption.
QString titleWith(const QString &caption)
{
    return BrowserProcess::frameTitleWith(caption);
}

} // namespace

void TestE2eStartup::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
}

void TestE2eStartup::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
}

bool TestE2eStartup::startAtHome()
{
    return m_browser->startAtHome(*m_server);
}

void TestE2eStartup::cleanup()
{
    if (!m_browser)
        return;
    finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

void TestE2eStartup::showsTheHomePageOfTheEngineSettings()
{
    QVERIFY2(startAtHome(), qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
    QCOMPARE(m_server->requestedPaths().value(0), QStringLiteral("/page/home"));
    QVERIFY(!m_browser->screenshot(QStringLiteral("e2e_startup_home")).isEmpty());

    // The first start leaves an empty favourites file beside the program.
    const QFileInfo favorites(m_browser->programDirectory() + QStringLiteral("/Favorites.txt"));
    QVERIFY(favorites.exists());
    QCOMPARE(favorites.size(), 0);
}

void TestE2eStartup::keysWorkFromTheStartWithoutAClick_data()
{
    QTest::addColumn<bool>("builtInStartPage");
    QTest::newRow("built-in start page") << true;
    QTest::newRow("http home page") << false;
}

void TestE2eStartup::keysWorkFromTheStartWithoutAClick()
{
    QFETCH(bool, builtInStartPage);
    // The built-in page is titled "Tarnwick — Start"; the caption shows its address until the title comes.
    const auto waitForHome = [&](int timeoutMs) {
        return builtInStartPage ? m_browser->waitForWindowTitleContaining(QStringLiteral("Start]"), timeoutMs)
                                : m_browser->waitForWindowTitle(titleWith(QStringLiteral("home")), timeoutMs);
    };
    QVERIFY2(m_browser->start(builtInStartPage ? QUrl() : m_server->url(QStringLiteral("/page/home")),
                 m_server->url(QStringLiteral("/page/search"))),
        qPrintable(m_browser->errorString()));
    QVERIFY2(waitForHome(BrowserProcess::EngineStartMs), qPrintable(m_browser->describe()));

    // No click first: the keys go wherever the keyboard went when the window appeared.
    QVERIFY(m_browser->keyWhereTheFocusIs(QStringLiteral("ctrl+l")));
    QVERIFY(m_browser->typeWhereTheFocusIs(m_server->url(QStringLiteral("/page/typed")).toString()));
    QVERIFY(m_browser->keyWhereTheFocusIs(QStringLiteral("Return")));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("typed"))), qPrintable(m_browser->describe()));

    QVERIFY(m_browser->keyWhereTheFocusIs(QStringLiteral("alt+Home")));
    QVERIFY2(waitForHome(BrowserProcess::PageMs), qPrintable(m_browser->describe()));
    QVERIFY(m_browser->keyWhereTheFocusIs(QStringLiteral("alt+Left")));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("typed"))), qPrintable(m_browser->describe()));
}

void TestE2eStartup::typedAddressIsFetchedOnEnter()
{
    QVERIFY2(startAtHome(), qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/typed")).toString()));

    QVERIFY2(m_server->waitForRequest(QStringLiteral("/page/typed"), BrowserProcess::PageMs),
        qPrintable(m_browser->describe()));
    QVERIFY2(
        m_browser->waitForWindowTitle(titleWith(QStringLiteral("typed"))), qPrintable(m_browser->describe()));
    m_browser->screenshot(QStringLiteral("e2e_startup_typed"));
}

void TestE2eStartup::unreachableHostShowsTheEnginesErrorPage_data()
{
    QTest::addColumn<QString>("address");
    // Port 1 is one the engine refuses to contact at all; a port nobody listens on refuses the connection.
    QTest::newRow("blocked_port") << QStringLiteral("http://127.0.0.1:1/");
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    QTest::newRow("closed_port") << QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
}

void TestE2eStartup::unreachableHostShowsTheEnginesErrorPage()
{
    QFETCH(QString, address);
    QVERIFY2(startAtHome(), qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
    QVERIFY(m_browser->enterAddress(address));

    // The engine's error page is titled with the host it could not reach.
    QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("127.0.0.1"))),
        qPrintable(m_browser->describe()));
    m_browser->screenshot(
        QStringLiteral("e2e_startup_unreachable_%1").arg(QLatin1String(QTest::currentDataTag())));
    QVERIFY(m_browser->isRunning());
}

void TestE2eStartup::frameExitEndsTheProgramWithCodeZero()
{
    QVERIFY2(startAtHome(), qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
    // Go > Exit closes only the browser window; the frame stays with its own File menu.
    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+g"), QStringLiteral("e")));
    QVERIFY2(m_browser->waitForWindowTitle(FrameTitle), qPrintable(m_browser->describe()));
    m_browser->screenshot(QStringLiteral("e2e_startup_frame_alone"));
    QVERIFY(m_browser->isRunning());

    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+f"), QStringLiteral("x")));
    QVERIFY2(m_browser->waitForExit(), qPrintable(m_browser->describe()));
    QVERIFY2(!m_browser->crashed(), qPrintable(m_browser->describe()));
    QCOMPARE(m_browser->exitCode(), 0);
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eStartup)
#include "tst_e2e_startup.moc"
