// The Links commands on the real engine, transfer and text pane against a local server: body markup, link
// lists, linked documents, failed fetches, and a user who does something else while a command waits.

#include "browser/browserwindow.h"
#include "components/app/mousepointer.h"
#include "components/engine/qtwebengine.h"
#include "components/network/qtinettransfer.h"
#include "components/text/textpane.h"
#include "realenginewindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

// Adds helpers for the Links controls on top of RealEngineWindow.
struct EngineWindow : RealEngineWindow
{
    // QVERIFY only works in a void function, hence this wrapper around the base start, which
    // returns a bool.
    void start() { QVERIFY(RealEngineWindow::start()); }
    TextPane &pane() const { return *c().Text1; }

    // The menu command takes the address from the links box, so the address is put there as edit
    // text first.
    void displayLink(const QString &address)
    {
        c().cboLinksList->setEditText(address);
        trigger("mnuLinksDisplayLinkHTMLDoc");
    }

    // Text view requires all three: the text pane shown, the browser view hidden, and the save
    // button enabled.
    bool inTextView() const
    {
        return c().Text1->widget()->isVisible() && !c().ctlWebBrowser->widget()->isVisible()
            && c().Buttons.item(QStringLiteral("tbrSaveHTMLDoc"))->isEnabled();
    }

    QStringList listed() const { return itemsOf(c().cboLinksList); }
};

} // namespace

class TestDocumentToolsOnTheEngine : public QObject
{
    Q_OBJECT

private slots:
    void displayCurrentShowsTheBodyMarkupOnly()
    {
        EngineWindow w;
        w.start();
        w.open("/page/Alpha", "Alpha");

        // The command runs on the currently loaded page, so Alpha must have finished loading
        // first.
        w.trigger("mnuLinksDisplayCurrHTMLDoc");

        // Only the inner markup of the body is expected: no html, head or body tags, and no line
        // breaks between elements.
        QCOMPARE(w.pane().text(),
            QStringLiteral("<h1>Alpha</h1><p>This is the test page Alpha.</p>"
                           "<p><a href=\"/page/a\">Page a</a> <a href=\"/page/b\">Page b</a></p>"));
        QVERIFY(w.inTextView());
        // The pointer must be back to the default once the command is done.
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
    }

    void listLinksListsTheFirst101InDocumentOrder_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("expectedEntries");

        // With 150 links only the first 101 are listed and the rest are dropped; with none,
        // nothing is listed and a message is shown.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("101") << 101 << 101;
        QTest::newRow("150") << 150 << 101;
    }

    void listLinksListsTheFirst101InDocumentOrder()
    {
        QFETCH(int, links);
        QFETCH(int, expectedEntries);

        EngineWindow w;
        w.start();
        // /links/N serves N links to /page/link0 up to link(N-1), and its caption is "Links N".
        w.open(QStringLiteral("/links/%1").arg(links), QStringLiteral("Links %1").arg(links));

        w.trigger("mnuLinksListLinks");

        QStringList expected;
        // The expected entries are absolute addresses in the order the links appear in the
        // document.
        for (int i = 0; i < expectedEntries; ++i)
            expected.append(w.server.url(QStringLiteral("/page/link%1").arg(i)).toString());
        QCOMPARE(w.listed(), expected);
        // The box shows the first entry; value(0) gives an empty string when nothing is listed.
        QCOMPARE(w.c().cboLinksList->currentText(), expected.value(0));
        QCOMPARE(w.components->messageLog.shown,
            links == 0
                ? QStringList {QStringLiteral("No links listed, try a different level or a different URL")}
                : QStringList());
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
    }

    void displayLinkFetchesTheDocumentAsText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expectedText");

        // The served plain text shows in the pane with each line ended by \r\n.
        QTest::newRow("plain text") << "/text/doc"
                                    << "plain text doc\r\nsecond line\r\n";
        // Each failed fetch, whether by status, refused connection or time-out, leaves an empty
        // pane in text view and shows no message.
        QTest::newRow("HTTP 404") << "/nothing"
                                  << "";
        QTest::newRow("HTTP 500") << "/status/500"
                                  << "";
        QTest::newRow("refused connection") << "http://127.0.0.1:1/"
                                            << "";
        QTest::newRow("time-out") << "/slow"
                                  << "";
    }

    void displayLinkFetchesTheDocumentAsText()
    {
        QFETCH(QString, address);
        QFETCH(QString, expectedText);

        EngineWindow w;
        w.start();
        // With a 500 ms limit the held /slow document ends as a time-out quickly.
        qobject_cast<QtInetTransfer *>(w.c().ctlInet)->setTimeLimit(500);

        w.displayLink(address.startsWith(u'/') ? w.server.url(address).toString() : address);

        QCOMPARE(w.pane().text(), expectedText);
        QVERIFY(w.inTextView());
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        QCOMPARE(w.components->messageLog.shown, QStringList());
        // The held /slow answer is let go at the end.
        w.server.releaseSlow();
    }

    // The user acts while a fetch of a held-back document waits: the window answers, and the overtaken
    // command writes nothing when its answer comes.
    void aSlowDocumentWhileTheUserActs_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("Display link doc again") << "again";
        QTest::newRow("List links") << "list";
        QTest::newRow("Go > Exit") << "exit";
    }

    void aSlowDocumentWhileTheUserActs()
    {
        QFETCH(QString, meanwhile);

        EngineWindow w;
        w.start();
        w.open("/links/3", "Links 3");
        // The user acts from the event loop, once the server has taken the request, not inside its handling.
        connect(
            &w.server, &TestServer::requestArrived, w.frame.get(),
            [&](const QString &path) {
                // Only the held request triggers the user's action; the request for /text/second
                // passes by.
                if (path != QLatin1String("/slow"))
                    return;
                if (meanwhile == "again")
                    w.displayLink(w.server.url("/text/second").toString());
                else if (meanwhile == "list")
                    w.trigger("mnuLinksListLinks");
                else
                    w.trigger("mnuGoExit");
            },
            Qt::QueuedConnection);

        // The queued action runs from the event loop during this command's wait; releasing /slow
        // afterwards checks that its late answer changes nothing.
        w.displayLink(w.server.url("/slow").toString());
        w.server.releaseSlow();

        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        QCOMPARE(w.components->messageLog.shown, QStringList());
        QCOMPARE(w.components->messageLog.untrapped, QStringList());
        // After Go > Exit the browser window must go away, with nothing written by the overtaken
        // command.
        if (meanwhile == "exit") {
            QTRY_VERIFY(!w.browser());
            return;
        }
        if (meanwhile == "again") {
            // The second document's text must stand, not anything from /slow.
            QCOMPARE(w.pane().text(), QStringLiteral("plain text second\r\nsecond line\r\n"));
            QVERIFY(w.inTextView());
        } else {
            // The three links of /links/3 are listed, and the browser view stays in front.
            QCOMPARE(w.listed().size(), 3);
            QVERIFY(w.c().ctlWebBrowser->widget()->isVisible());
            QVERIFY(!w.c().Text1->widget()->isVisible());
        }
    }

    // A server that accepts and never answers: going back to the browser view or to another page ends the
    // fetch at once, and nothing switches to text view later.
    void aSilentServerWhileTheUserLeaves_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("Restore web browser, menu") << "restore menu";
        QTest::newRow("Restore web browser, picture") << "restore picture";
        QTest::newRow("another page") << "navigate";
    }

    void aSilentServerWhileTheUserLeaves()
    {
        QFETCH(QString, meanwhile);

        EngineWindow w;
        w.start();
        w.open("/links/3", "Links 3");
        connect(&w.server, &TestServer::requestArrived, w.frame.get(), [&](const QString &path) {
            if (path != QLatin1String("/silent"))
                return;
            // Restore runs from the menu, from a click on picAnimation, or by typing another
            // address and pressing Return.
            if (meanwhile == "restore menu") {
                w.trigger("mnuLinksRestoreWebBrowser");
            } else if (meanwhile == "restore picture") {
                w.browser()->findChild<QAbstractButton *>(QStringLiteral("picAnimation"))->click();
            } else {
                w.c().cboAddress->setEditText(w.server.url("/page/Other").toString());
                QTest::keyClick(w.c().cboAddress, Qt::Key_Return);
            }
        });

        w.displayLink(w.server.url("/silent").toString());

        // The command is over: what it left is what stays.
        QVERIFY(w.c().ctlWebBrowser->widget()->isVisible());
        QVERIFY(!w.c().Text1->widget()->isVisible());
        QVERIFY(!w.inTextView());
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        QCOMPARE(w.components->messageLog.shown, QStringList());
        QCOMPARE(w.components->messageLog.untrapped, QStringList());
        // No silent connection may stay open: leaving ended the fetch at the server too.
        QTRY_COMPARE(w.server.silentConnections(), 0);
        if (meanwhile == "navigate")
            QTRY_COMPARE_WITH_TIMEOUT(w.caption(), QStringLiteral("Other"), RealEngineWindow::LoadTimeoutMs);
    }

    // A document without end: its start up to the limit shows, a message says it was cut, and the transfer
    // ends there.
    void anEndlessDocumentShowsItsStartAndSaysItWasCut()
    {
        EngineWindow w;
        w.start();
        // 2 MiB is the limit the expected message names.
        constexpr qint64 limit = 2 * 1024 * 1024;
        qobject_cast<QtInetTransfer *>(w.c().ctlInet)->setSizeLimit(limit);

        w.displayLink(w.server.url("/endless").toString());

        QVERIFY(w.inTextView());
        const QString text = w.pane().text();
        // The numbered lines show that the start of the stream is what got kept.
        QVERIFY(text.startsWith(QStringLiteral("an endless document, line 00000\r\n")));
        // The pane turns each line end into \r\n; with the \r removed, the count is what was
        // received, which must be exactly the limit.
        QCOMPARE(text.size() - text.count(u'\r'), limit);
        QCOMPARE(w.components->messageLog.shown,
            QStringList {QStringLiteral("The linked document is larger than 2 MiB; only its first 2 MiB are "
                                        "shown. The limit is LinkedDocumentLimitMiB in engine.ini.")});
        // The endless stream must close, showing that the transfer stopped at the limit.
        QTRY_COMPARE(w.server.endlessStreams(), 0);
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
    }

    void theWindowClosesWhileTheEngineIsAsked()
    {
        EngineWindow w;
        w.start();
        w.open("/page/Alpha", "Alpha");
        // Runs inside the wait: an engine's answer always comes after events have run once.
        QTimer::singleShot(0, w.frame.get(), [&] { w.trigger("mnuGoExit"); });

        w.trigger("mnuLinksDisplayCurrHTMLDoc");

        // The window goes, the pointer is restored, and no error escapes untrapped.
        QTRY_VERIFY(!w.browser());
        QCOMPARE(w.components->pointer.value(), MousePointer::Default);
        QCOMPARE(w.components->messageLog.untrapped, QStringList());
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestDocumentToolsOnTheEngine)
#include "tst_enginedocumenttools.moc"
