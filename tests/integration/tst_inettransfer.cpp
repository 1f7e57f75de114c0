// The internet transfer component against the local server: text, failures, the time limit and cancelling.

#include "components/qtinettransfer.h"
#include "core/apperror.h"
#include "testserver.h"

#include <QTest>
#include <QTimer>

class TestInetTransfer : public QObject
{
    Q_OBJECT

private slots:
    void fetchesADocumentAsText()
    {
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet;
        QCOMPARE(inet.openUrl(server.url("/text/doc").toString()),
            QStringLiteral("plain text doc\r\nsecond line\r\n"));
        QVERIFY(
            inet.openUrl(server.url("/page/Ünï").toString()).contains(QStringLiteral("<title>Ünï</title>")));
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
        QtInetTransfer inet;
        QVERIFY_THROWS_EXCEPTION(AppError, inet.openUrl(server.url(path).toString()));
        QVERIFY_THROWS_EXCEPTION(AppError, inet.openUrl(QStringLiteral("http://127.0.0.1:1/")));
    }

    void aHeldDocumentTimesOutWhileEventsKeepRunning()
    {
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet;
        inet.setTimeLimit(300);
        bool eventsRan = false;
        QTimer::singleShot(0, [&] { eventsRan = true; });
        try {
            inet.openUrl(server.url("/slow").toString());
            QFAIL("a held document came back");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::TransferTimedOut);
        }
        QVERIFY(eventsRan);
        server.releaseSlow();
    }

    void cancelStopsATransferInProgress()
    {
        TestServer server;
        QVERIFY(server.start());
        QtInetTransfer inet;
        inet.cancel(); // nothing runs: no effect
        connect(&server, &TestServer::requestArrived, &inet, [&](const QString &path) {
            if (path == QLatin1String("/slow"))
                inet.cancel();
        });
        QVERIFY_THROWS_EXCEPTION(AppError, inet.openUrl(server.url("/slow").toString()));
        server.releaseSlow();
        QCOMPARE(
            inet.openUrl(server.url("/text/after").toString()).left(15), QStringLiteral("plain text afte"));
    }
};

QTEST_MAIN(TestInetTransfer)
#include "tst_inettransfer.moc"
