// The browser window on the real engine against a local server: navigation, caption, address list, busy
// timer.

#include "browser/browserwindow.h"
#include "components/app/mousepointer.h"
#include "components/engine/qtwebengine.h"
#include "realenginewindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// One timeout for every wait on a real page load in this file.
constexpr int LoadTimeoutMs = RealEngineWindow::LoadTimeoutMs;

struct EngineWindow : RealEngineWindow
{
    void start() { QVERIFY(RealEngineWindow::start()); }

    // Types an address as a user would, by setting the combo box's edit text and pressing Return.
    void enter(const QString &address)
    {
        c().cboAddress->setEditText(address);
        QTest::keyClick(c().cboAddress, Qt::Key_Return);
    }

    // The address combo box's items in list order, most recent first.
    QStringList addressList() const { return itemsOf(c().cboAddress); }
};

// One event of the engine as the window receives it, with what the engine said at that moment.
struct EngineEvent
{
    QString name;
    // Whether the engine still reported itself busy when the event arrived.
    bool busy = false;
    // The engine's locationURL() at the moment of the event, not the address that was asked for.
    QString address;
};

// Writes down the engine's two events from the moment it is made.
class EngineEventLog
{
public:
    // Each connection uses m_context as its context object, so destroying the log disconnects both
    // lambdas, and none of them runs with a dangling this.
    explicit EngineEventLog(WebEngine *engine)
    {
        QObject::connect(engine, &WebEngine::navigateComplete2, &m_context, [this, engine] {
            events.append({QStringLiteral("NavigateComplete2"), engine->busy(), engine->locationURL()});
        });
        QObject::connect(engine, &WebEngine::downloadComplete, &m_context, [this, engine] {
            events.append({QStringLiteral("DownloadComplete"), engine->busy(), engine->locationURL()});
        });
    }

    // Events in arrival order; the tests read the last one to tell whether a load has ended.
    QList<EngineEvent> events;

    // "NavigateComplete2 busy http://…, DownloadComplete idle http://…", for a failure's message.
    QString describe() const
    {
        // Joins one "name busy|idle address" entry per event, so a failed wait shows the whole
        // sequence.
        QStringList described;
        for (const EngineEvent &event : events)
            described.append(
                QStringLiteral("%1 %2 %3")
                    .arg(event.name, event.busy ? QStringLiteral("busy") : QStringLiteral("idle"),
                        event.address));
        return described.join(QStringLiteral(", "));
    }

private:
    // Exists only to end the connections' lifetime together with the log.
    QObject m_context;
};

// A page that keeps loading while the server holds its image back.
const QByteArray StalledPage
    = "<html><head><title>Stalled</title></head><body><img src=\"/slow\"></body></html>";

} // namespace

class TestEngineNavigation : public QObject
{
    Q_OBJECT

private slots:
    void theHomePageIsTheEnginesAndTheCaptionIsItsTitle()
    {
        EngineWindow w;
        w.start();
        // The home page is the engine's, so the server must have been asked for it during start().
        QVERIFY(w.server.requestedPaths().contains("/page/Home"));
        // The list holds the home page's address and nothing else before anything is typed.
        QCOMPARE(w.addressList(), QStringList({w.server.url("/page/Home").toString()}));
    }

    void typedAddressesFillTheListMostRecentFirst()
    {
        EngineWindow w;
        w.start();
        const QString a = w.server.url("/page/Alpha").toString();
        const QString b = w.server.url("/page/Beta").toString();
        w.enter(a);
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Alpha"), LoadTimeoutMs);
        w.enter(b);
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Beta"), LoadTimeoutMs);
        w.enter(a);
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Alpha"), LoadTimeoutMs);
        // Entering A, B and then A again gives [A, B, Home]: the repeated address moves to the
        // front rather than appearing twice.
        QTRY_COMPARE(w.addressList(), QStringList({a, b, w.server.url("/page/Home").toString()}));
        QCOMPARE(w.c().cboAddress->currentText(), a);
        // The last address, A, was already in the list, so the state does not mark it as new.
        QVERIFY(!w.browser()->state().mbLastURLWasNew);
        // The pointer is back to the default after the loads.
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
    }

    void theEditFieldShowsTheEnginesAddressNotTheTypedOne()
    {
        EngineWindow w;
        w.start();
        // The address has no scheme, so the engine completes it to the server's full URL.
        w.enter(QStringLiteral("127.0.0.1:%1/page/Typed").arg(w.server.port()));
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Typed"), LoadTimeoutMs);
        // The edit field ends up showing server.url("/page/Typed"), not the scheme-less text that
        // was typed.
        QTRY_COMPARE(w.c().cboAddress->currentText(), w.server.url("/page/Typed").toString());
    }

    void theCaptionSaysProcessingWhileASlowPageLoads()
    {
        EngineWindow w;
        w.start();
        w.enter(w.server.url("/slow").toString());
        // The server holds /slow back, so the load stays in progress until releaseSlow().
        QVERIFY(w.server.waitForRequest("/slow", LoadTimeoutMs));
        QTRY_COMPARE(w.caption(), QStringLiteral("Processing..."));
        QVERIFY(w.components->engine->busy());
        w.server.releaseSlow();
        // Once the page is released its title replaces "Processing...", and the progress bar falls
        // back to 0.
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Slow"), LoadTimeoutMs);
        QTRY_COMPARE(w.c().tbrProgress->value(), 0);
    }

    void stopEndsASlowLoadAndTheTimer()
    {
        EngineWindow w;
        w.start();
        w.enter(w.server.url("/slow").toString());
        QVERIFY(w.server.waitForRequest("/slow", LoadTimeoutMs));
        // Stop is triggered while the server still holds /slow.
        w.c().item("mnuGoStop")->trigger();
        // The timer is stopped within the trigger, so this needs no retry, while the engine's busy
        // state ends later.
        QVERIFY(!w.c().timer1->isActive());
        QTRY_VERIFY(!w.components->engine->busy());
        QVERIFY(w.caption() != QStringLiteral("Processing..."));
        // Releases the held request so the server is not left holding it after the test.
        w.server.releaseSlow();
    }

    void backAndForwardWalkTheEnginesHistory()
    {
        EngineWindow w;
        w.start();
        w.enter(w.server.url("/page/Second").toString());
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Second"), LoadTimeoutMs);
        w.c().item("mnuGoBack")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Home"), LoadTimeoutMs);
        w.c().item("mnuGoForward")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Second"), LoadTimeoutMs);
        // No further page: the engine's refusal is silent.
        w.c().item("mnuGoForward")->trigger();
        QVERIFY(w.components->messageLog.untrapped.isEmpty());
        // A navigation after the refused forward still loads, showing the window was left working.
        w.c().item("mnuFileSearch")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Search"), LoadTimeoutMs);
    }

    void wordsTypedIntoTheAddressBoxAreSearchedFor()
    {
        EngineWindow w;
        w.start();
        // Leading, trailing and doubled blanks are dropped: "  where is  the needle " becomes the
        // query where%20is%20the%20needle.
        w.enter(QStringLiteral("  where is  the needle "));
        // The search page with the words as its query; the server names its pages after their paths.
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Search"), LoadTimeoutMs);
        QVERIFY2(w.server.requestedPaths().contains("/page/Search?q=where%20is%20the%20needle"),
            qPrintable(w.server.requestedPaths().join(' ')));
        QVERIFY(w.components->messageLog.untrapped.isEmpty());
    }

    void badAddressesNeverCrash_data()
    {
        QTest::addColumn<QString>("address");
        // Refused addresses are turned down before any navigation; the others navigate and must
        // end with downloadComplete.
        QTest::addColumn<bool>("refused");
        // Colons alone are not refused, so they are navigated to.
        QTest::newRow("colons") << "::::" << false;
        QTest::newRow("scheme only") << "http://" << true;
        QTest::newRow("unreachable host") << "http://127.0.0.1:1/" << false;
        // A 100 KB single word is refused, while the same length inside a URL path is navigated.
        QTest::newRow("100 KB word") << QString(100 * 1024, QLatin1Char('x')) << true;
        QTest::newRow("100 KB path") << "http://127.0.0.1:1/" + QString(100 * 1024, QLatin1Char('x'))
                                     << false;
    }

    void badAddressesNeverCrash()
    {
        QFETCH(QString, address);
        QFETCH(bool, refused);
        EngineWindow w;
        w.start();
        // The spy is made before the address is entered, so a completion that arrives at once is
        // still counted.
        QSignalSpy finished(w.components->engine.data(), &WebEngine::downloadComplete);
        w.enter(address);
        // In both cases the pointer must be the default right after Return.
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        if (refused) {
            // A refusal gives exactly one untrapped message and leaves the home page and its
            // caption in place.
            QCOMPARE(w.components->messageLog.untrapped.size(), 1);
            QCOMPARE(w.caption(), QStringLiteral("Home"));
            return;
        }
        QVERIFY(finished.wait(LoadTimeoutMs));
        QTRY_VERIFY(w.caption() != QStringLiteral("Processing..."));
        // The caption must have moved off Home, so the engine did go somewhere; the failure
        // message names that location.
        QVERIFY2(w.caption() != QStringLiteral("Home"),
            qPrintable(QStringLiteral("the page is at %1").arg(w.components->engine->locationURL())));
        // The window still works.
        w.enter(w.server.url("/page/After").toString());
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("After"), LoadTimeoutMs);
    }

    void aFileThePageOffersIsSavedWithProgress()
    {
        EngineWindow w;
        QTemporaryDir downloads;
        // The download directory is set before start(), and the file is looked for there under the
        // name the server gives it.
        w.downloadDirectory = downloads.path();
        w.start();
        QSignalSpy progress(w.components->engine.data(), &WebEngine::downloadProgress);
        w.enter(w.server.url("/download/report.bin").toString());
        const QString saved = downloads.filePath("report.bin");
        // The file is expected to reach at least 64 KB.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(saved).size() >= 64 * 1024, LoadTimeoutMs);
        QTRY_VERIFY(!w.components->engine->busy());
        QVERIFY(!progress.isEmpty());
        // The last progress report must be 100.
        QCOMPARE(progress.last().first().toInt(), 100);
        QVERIFY(w.components->messageLog.untrapped.isEmpty());
    }

    void theEnginesEventsComeInTheOrderTheWindowExpects_data()
    {
        // The server withholds the image of "/stalled", so that page is still loading when the
        // action comes.
        QTest::addColumn<QString>("first"); // loaded before the action; "/stalled" is still loading
        QTest::addColumn<QString>("action"); // "navigate" to `target`, or "refresh"
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("title");
        QTest::newRow("navigation") << "/page/One"
                                    << "navigate"
                                    << "/page/Two"
                                    << "Two";
        QTest::newRow("refresh") << "/page/One"
                                 << "refresh"
                                 << "/page/One"
                                 << "One";
        QTest::newRow("navigation while the page still loads") << "/stalled"
                                                               << "navigate"
                                                               << "/page/Two"
                                                               << "Two";
        QTest::newRow("refresh while the page still loads") << "/stalled"
                                                            << "refresh"
                                                            << "/stalled"
                                                            << "Stalled";
    }

    void theEnginesEventsComeInTheOrderTheWindowExpects()
    {
        QFETCH(QString, first);
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QString, title);
        EngineWindow w;
        // The stalled page is registered before start() so it exists when the first address is
        // entered.
        w.server.setPage("/stalled", StalledPage);
        w.start();
        QtWebEngine *engine = w.components->engine;
        w.enter(w.server.url(first).toString());
        if (first == QStringLiteral("/stalled")) {
            QVERIFY(w.server.waitForRequest("/slow", LoadTimeoutMs));
            // The stalled page counts as loaded once it is the engine's location while the engine
            // is still busy waiting on its image.
            QTRY_COMPARE_WITH_TIMEOUT(engine->locationURL(), w.server.url(first).toString(), LoadTimeoutMs);
            QVERIFY(engine->busy());
        } else {
            // The server titles pages after their last path segment: "/page/One" gives "One".
            QTRY_COMPARE_WITH_TIMEOUT(w.caption(), first.section('/', -1), LoadTimeoutMs);
            QTRY_VERIFY(!engine->busy());
        }
        // From here on the held image is answered as soon as it is asked for again.
        QObject::connect(&w.server, &TestServer::requestArrived, &w.server, [&w](const QString &path) {
            if (path == QStringLiteral("/slow"))
                w.server.releaseSlow();
        });

        // The log is made only after the first page has settled, so it records just the events of
        // the action.
        EngineEventLog log(engine);
        const QString address = w.server.url(target).toString();
        if (action == QStringLiteral("refresh"))
            w.c().item("mnuGoRefresh")->trigger();
        else
            w.enter(address);
        // The events come after the call that caused them has returned.
        QVERIFY(log.events.isEmpty());

        // The new address is reported, then the load ends with the engine idle; no other address is reported.
        const auto isReport
            = [](const EngineEvent &event) { return event.name == QStringLiteral("NavigateComplete2"); };
        // Done once a NavigateComplete2 has arrived and the last event is an idle DownloadComplete
        // at the target address.
        const auto ended = [&] {
            return std::any_of(log.events.cbegin(), log.events.cend(), isReport)
                && log.events.last().name == QStringLiteral("DownloadComplete") && !log.events.last().busy
                && log.events.last().address == address;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(ended(), qPrintable(log.describe()), LoadTimeoutMs);
        // Every NavigateComplete2 must report the target, so no intermediate address is reported.
        for (const EngineEvent &event : log.events) {
            if (isReport(event))
                QCOMPARE(event.address, address);
        }
        QTRY_COMPARE(w.caption(), title);
        // Even a refresh puts the address at the head of the list.
        QCOMPARE(w.addressList().first(), address);
    }

    void theDocumentAnswersWithItsBodyAndLinks()
    {
        EngineWindow w;
        w.start();
        w.enter(w.server.url("/links/150").toString());
        QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Links 150"), LoadTimeoutMs);
        QtWebEngine *engine = w.components->engine;
        // The limit of 1000 is above the 150 links, so all of them are returned in page order.
        const QStringList links = engine->linkHrefs(1000);
        QCOMPARE(links.size(), 150);
        QCOMPARE(links.first(), w.server.url("/page/link0").toString());
        // The body's HTML includes the last link's text, so the whole body is returned.
        QVERIFY(engine->bodyInnerHtml().contains(QStringLiteral("link 149")));
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestEngineNavigation)
#include "tst_enginenavigation.moc"
