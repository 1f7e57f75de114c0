// The internet transfer component against the local server: text, failures, the time limit, cancelling and
// the size limit.

#include "components/network/qtinettransfer.h"
#include "core/apperror.h"
#include "testserver.h"

#include <QTest>
#include <QTimer>

namespace {

// 64 MiB is 67,108,864 bytes, far above the documents these tests fetch with it, so none of them
// is cut.
constexpr qint64 DefaultLimit = 64 * 1024 * 1024;

} // namespace

class TestInetTransfer : public QObject
{
    Q_OBJECT

private slots:
    void fetchesADocumentAsText()
    {
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet(DefaultLimit);
        // The result's text is the decoded body, line endings as the server sent them.
        QCOMPARE(inet.openUrl(server.url("/text/doc").toString()).text,
            QStringLiteral("plain text doc\r\nsecond line\r\n"));
        // A non-ASCII path must reach the server, and the title it echoes must come back as
        // decoded characters.
        QVERIFY(inet.openUrl(server.url("/page/Ünï").toString())
                    .text.contains(QStringLiteral("<title>Ünï</title>")));
    }

    void failuresThrow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("not found") << "/nothing";
        QTest::newRow("server error") << "/status/500";
    }

    void failuresThrow()
    {
        QFETCH(QString, path);
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet(DefaultLimit);
        // An HTTP error status and a refused connection both throw AppError instead of returning a
        // document.
        QVERIFY_THROWS_EXCEPTION(AppError, inet.openUrl(server.url(path).toString()));
        QVERIFY_THROWS_EXCEPTION(AppError, inet.openUrl(QStringLiteral("http://127.0.0.1:1/")));
    }

    void aHeldDocumentTimesOutWhileEventsKeepRunning()
    {
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet(DefaultLimit);
        // The server holds /slow until releaseSlow(), so this 300 limit is what ends the call.
        inet.setTimeLimit(300);
        bool eventsRan = false;
        // A zero-time timer fires only if openUrl() runs the event loop while it waits.
        QTimer::singleShot(0, [&] { eventsRan = true; });
        try {
            inet.openUrl(server.url("/slow").toString());
            QFAIL("a held document came back");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::TransferTimedOut);
        }
        QVERIFY(eventsRan);
        // Lets the held response finish before the server is destroyed.
        server.releaseSlow();
    }

    void cancelStopsATransferInProgress()
    {
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet(DefaultLimit);
        // A cancel with nothing running must not carry over to the next openUrl().
        inet.cancel(); // nothing runs: no effect
        // The cancel comes from a signal delivered during openUrl()'s own wait.
        connect(&server, &TestServer::requestArrived, &inet, [&](const QString &path) {
            if (path == QLatin1String("/slow"))
                inet.cancel();
        });
        QVERIFY_THROWS_EXCEPTION(AppError, inet.openUrl(server.url("/slow").toString()));
        server.releaseSlow();
        // After a cancel, the same object fetches again; only the first 15 characters are
        // compared.
        QCOMPARE(inet.openUrl(server.url("/text/after").toString()).text.left(15),
            QStringLiteral("plain text afte"));
    }

    // The limit counts the body's bytes; a character cut in two at the limit is left out.
    void aDocumentIsCutAtTheSizeLimit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");

        const QByteArray ascii(100, 'a');
        QTest::newRow("below") << ascii << qint64(101) << QString(100, u'a') << false;
        // The document is cut only when its body is longer than the limit: 100 bytes under a limit
        // of 100 are kept whole.
        QTest::newRow("exactly at") << ascii << qint64(100) << QString(100, u'a') << false;
        QTest::newRow("one byte over") << ascii << qint64(99) << QString(99, u'a') << true;
        // "ééé" is 6 bytes in UTF-8. A limit of 5 keeps two whole é and half of the third, which
        // is dropped: "éé", cut.
        QTest::newRow("a character split")
            << QStringLiteral("ééé").toUtf8() << qint64(5) << QStringLiteral("éé") << true;
        // 3,145,745 bytes against a limit of 2,097,152, so the limit must hold across reads, not
        // per read.
        const QByteArray large(3 * 1024 * 1024 + 17, 'z');
        QTest::newRow("several reads")
            << large << qint64(2 * 1024 * 1024) << QString(2 * 1024 * 1024, u'z') << true;
    }

    void aDocumentIsCutAtTheSizeLimit()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, limit);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        TestServer server;
        QVERIFY(server.start());
        server.addDocument("/doc", "text/plain; charset=utf-8", body);
        QtInetTransfer inet(limit);

        const InetTransfer::Document document = inet.openUrl(server.url("/doc").toString());

        QCOMPARE(document.text, text);
        QCOMPARE(document.cut, cut);
        // The document reports the limit it was read under.
        QCOMPARE(document.sizeLimit, limit);
    }

    void anEndlessDocumentEndsAtTheLimitAndItsTransferStops()
    {
        TestServer server;
        QVERIFY(server.start());
        // 4,194,304 bytes; the stream is ASCII, so this is also the count of characters expected.
        constexpr qint64 limit = 4 * 1024 * 1024;
        QtInetTransfer inet(limit);

        const InetTransfer::Document document = inet.openUrl(server.url("/endless").toString());

        QVERIFY(document.cut);
        QCOMPARE(document.text.size(), limit);
        QVERIFY(document.text.startsWith(
            QStringLiteral("an endless document, line 00000\nan endless document, line 00001\n")));
        // The transfer ends with the document: it does not go on reading in the background.
        QTRY_COMPARE(server.endlessStreams(), 0);
    }

    void aServerThatNeverAnswersTimesOutAndIsLeft()
    {
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet(DefaultLimit);
        // /silent accepts the connection and sends nothing, so only the time limit ends the call.
        inet.setTimeLimit(300);

        QVERIFY_THROWS_EXCEPTION(AppError, inet.openUrl(server.url("/silent").toString()));

        // After the throw the client must close its connection, leaving the server no open silent
        // connections.
        QTRY_COMPARE(server.silentConnections(), 0);
    }
};

QTEST_MAIN(TestInetTransfer)
#include "tst_inettransfer.moc"
