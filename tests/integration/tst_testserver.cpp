/*
 * Tests the HTTP test server on its own, without a browser. Every test function, and each row of a
 * data-driven one, gets a fresh server and network manager from init, and cleanup destroys them,
 * so each request log starts empty. Route contents, request logging and the held /slow response
 * are checked through QNetworkAccessManager via get and waitFinished. HTTP framing on one
 * connection is checked through a raw QTcpSocket, opened by connectRaw and cut into whole
 * responses by readResponses.
 */
#include "testserver.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {
// Bounds every wait in the file, so a server that never answers fails the test instead of hanging
// it.
constexpr int TimeoutMs = 10000;
}

// Qt Test calls init before, and cleanup after, each test function and each of its data rows.
class TestTestServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answersEachRoute_data();
    void answersEachRoute();
    void linksPageHasExactlyTheLinksAskedFor_data();
    void linksPageHasExactlyTheLinksAskedFor();
    void logsEveryRequestWithItsQueryInArrivalOrder();
    void holdsSlowUntilReleasedWhileServingOthers();
    void survivesAClientThatGivesUpOnSlow();
    void speaksHttpOverOneConnection_data();
    void speaksHttpOverOneConnection();
    void aRequestBehindAHeldOneWaitsForIt();

private:
    QNetworkReply *get(const QString &pathAndQuery);
    static bool waitFinished(QNetworkReply *reply);
    bool connectRaw(QTcpSocket &socket);
    static QList<QByteArray> readResponses(QTcpSocket &socket, int count);

    // Held by pointer so that init and cleanup can replace them wholesale.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

void TestTestServer::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    // A port of 0 would mean the server is not listening anywhere a client could reach.
    QVERIFY(m_server->port() != 0);
    m_network = std::make_unique<QNetworkAccessManager>();
    // Without this, a proxy set in the environment could take the request to localhost away from
    // the server.
    m_network->setProxy(QNetworkProxy::NoProxy);
}

void TestTestServer::cleanup()
{
    // The network manager goes first, taking its parented replies with it, while the server still
    // exists.
    m_network.reset();
    m_server.reset();
}

QNetworkReply *TestTestServer::get(const QString &pathAndQuery)
{
    QNetworkReply *reply = m_network->get(QNetworkRequest(m_server->url(pathAndQuery)));
    // The tests never delete replies; parenting ties each one's life to the manager that cleanup
    // resets.
    reply->setParent(m_network.get());
    return reply;
}

bool TestTestServer::waitFinished(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // isFinished is checked first: a reply that finished before the spy was connected emits
    // nothing more, and the wait would time out.
    return reply->isFinished() || finished.wait(TimeoutMs);
}

void TestTestServer::answersEachRoute_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("exactBody"); // compared when not empty
    QTest::addColumn<QByteArrayList>("bodyParts");

    const QByteArray html = "text/html; charset=utf-8";
    QTest::newRow("named page") << "/page/x" << 200 << html << QByteArray()
                                << QByteArrayList {"<title>x</title>", "<h1>x</h1>", "<a href=\"/page/a\">",
                                       "<a href=\"/page/b\">"};
    // %3C and %3E decode to < and >, so the title shows the decoded name, HTML-escaped.
    QTest::newRow("page name is escaped")
        << "/page/%3Cb%3E" << 200 << html << QByteArray() << QByteArrayList {"<title>&lt;b&gt;</title>"};
    // The exact body is compared, line endings included.
    QTest::newRow("plain text") << "/text/y" << 200 << QByteArray("text/plain; charset=utf-8")
                                << QByteArray("plain text y\r\nsecond line\r\n") << QByteArrayList {};
    QTest::newRow("status 500") << "/status/500" << 500 << html << QByteArray()
                                << QByteArrayList {"<title>Status 500</title>"};
    QTest::newRow("status 403") << "/status/403" << 403 << html << QByteArray()
                                << QByteArrayList {"<title>Status 403</title>"};
    QTest::newRow("frames") << "/frames" << 200 << html << QByteArray()
                            << QByteArrayList {"<title>Frames</title>", "<iframe src=\"/page/f1\">",
                                   "<iframe src=\"/page/f2\">"};
    QTest::newRow("unknown path") << "/nowhere" << 404 << html << QByteArray()
                                  << QByteArrayList {"<title>Not found</title>"};
    QTest::newRow("page without a name")
        << "/page/" << 404 << html << QByteArray() << QByteArrayList {"<title>Not found</title>"};
    // "x1" is not a whole number, so the links route does not match.
    QTest::newRow("links count not a number")
        << "/links/x1" << 404 << html << QByteArray() << QByteArrayList {"<title>Not found</title>"};
    // A 1xx status is interim, not a final answer, so it falls through to not found.
    QTest::newRow("interim status is not served")
        << "/status/100" << 404 << html << QByteArray() << QByteArrayList {"<title>Not found</title>"};
}

void TestTestServer::answersEachRoute()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, exactBody);
    QFETCH(QByteArrayList, bodyParts);

    QNetworkReply *reply = get(path);
    QVERIFY(waitFinished(reply));

    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), contentType);
    const QByteArray body = reply->readAll();
    // Rows with an empty exactBody are checked only through their parts.
    if (!exactBody.isEmpty())
        QCOMPARE(body, exactBody);
    for (const QByteArray &part : bodyParts)
        QVERIFY2(body.contains(part), part.constData());
    // Exactly one logged path: this holds only because each row starts with a new server.
    QCOMPARE(m_server->requestedPaths(), QStringList {path});
}

void TestTestServer::linksPageHasExactlyTheLinksAskedFor_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    // Links are numbered from 0, so 150 asks for link0 through link149.
    QTest::newRow("150") << 150;
}

void TestTestServer::linksPageHasExactlyTheLinksAskedFor()
{
    QFETCH(int, count);

    QNetworkReply *reply = get(QStringLiteral("/links/%1").arg(count));
    QVERIFY(waitFinished(reply));

    const QByteArray body = reply->readAll();
    QVERIFY(body.contains(QStringLiteral("<title>Links %1</title>").arg(count).toUtf8()));
    // Counting all anchors checks that the page holds no links other than the ones asked for.
    QCOMPARE(body.count("<a href="), count);
    if (count > 0) {
        QVERIFY(body.contains("<a href=\"/page/link0\">link 0</a>"));
        const QString last = QStringLiteral("<a href=\"/page/link%1\">link %1</a>").arg(count - 1);
        QVERIFY(body.contains(last.toUtf8()));
    }
}

void TestTestServer::logsEveryRequestWithItsQueryInArrivalOrder()
{
    QSignalSpy arrived(m_server.get(), &TestServer::requestArrived);
    // The query string on the second path is logged as part of it.
    const QStringList paths {"/page/one", "/text/two?lang=en&x=1", "/nothing"};
    for (const QString &path : paths)
        QVERIFY(waitFinished(get(path)));

    QCOMPARE(m_server->requestedPaths(), paths);
    QCOMPARE(arrived.count(), paths.size());
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(arrived.at(i).at(0).toString(), paths.at(i));

    // Requests that already arrived count at once; the query is not compared.
    QVERIFY(m_server->waitForRequest("/text/two", 0));
    QVERIFY(m_server->waitForRequest("/nothing", 0));
    // Never requested, so the call returns false after its 50 ms.
    QVERIFY(!m_server->waitForRequest("/page/two", 50));
}

void TestTestServer::holdsSlowUntilReleasedWhileServingOthers()
{
    QSignalSpy arrived(m_server.get(), &TestServer::requestArrived);
    QNetworkReply *slow = get("/slow");
    QSignalSpy slowFinished(slow, &QNetworkReply::finished);
    // Waiting until /slow has arrived fixes its place first in the log before the next request is
    // sent.
    QVERIFY(arrived.wait(TimeoutMs));
    QCOMPARE(arrived.at(0).at(0).toString(), QStringLiteral("/slow"));

    // Another page is answered while /slow stays held.
    QVERIFY(waitFinished(get("/page/meanwhile")));
    QCOMPARE(slowFinished.count(), 0);
    QCOMPARE(m_server->requestedPaths(), (QStringList {"/slow", "/page/meanwhile"}));

    // Only after the release does the held reply finish, with a normal 200 answer.
    m_server->releaseSlow();
    QVERIFY(slowFinished.wait(TimeoutMs));
    QCOMPARE(slow->error(), QNetworkReply::NoError);
    QCOMPARE(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(slow->readAll().contains("<title>Slow</title>"));
}

void TestTestServer::survivesAClientThatGivesUpOnSlow()
{
    QSignalSpy arrived(m_server.get(), &TestServer::requestArrived);
    QNetworkReply *slow = get("/slow");
    QVERIFY(arrived.wait(TimeoutMs));
    // The client leaves while its response is still held.
    slow->abort();

    // The held response is let go after its client left, and the server keeps answering.
    for (const QString &path : {QStringLiteral("/page/after"), QStringLiteral("/page/later")}) {
        QNetworkReply *reply = get(path);
        QVERIFY(waitFinished(reply));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // A release runs after each answer, including once the aborted client is already gone, and
        // the server must keep answering after each.
        m_server->releaseSlow();
    }
    QCOMPARE(m_server->requestedPaths(), (QStringList {"/slow", "/page/after", "/page/later"}));
}

bool TestTestServer::connectRaw(QTcpSocket &socket)
{
    socket.connectToHost(QHostAddress::LocalHost, m_server->port());
    // connectToHost is asynchronous; the socket's state is polled while the event loop runs.
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, TimeoutMs);
}

// Splits what arrives into whole responses (headers and a Content-Length body) until `count` have come, or
// the server closes the connection, or the time is up.
QList<QByteArray> TestTestServer::readResponses(QTcpSocket &socket, int count)
{
    QByteArray received;
    QList<QByteArray> responses;
    // The caller compares the number that came.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // Reading inside the predicate works because qWaitFor runs the event loop between
            // calls, so new bytes arrive.
            received += socket.readAll();
            for (;;) {
                const qsizetype headerEnd = received.indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    break;
                qsizetype length = 0;
                // Splitting on '\n' leaves a trailing '\r' on each line, which trimmed removes
                // from the value.
                for (const QByteArray &line : received.left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                // A whole response is the headers, the 4-byte blank line and the body: a header
                // end at 100 with length 24 needs 128 bytes.
                if (received.size() < headerEnd + 4 + length)
                    break;
                responses.append(received.left(headerEnd + 4 + length));
                // Whatever follows is kept as the start of the next response.
                received.remove(0, headerEnd + 4 + length);
            }
            // A closed connection ends the wait early, since nothing more can come.
            return responses.size() >= count || socket.state() == QAbstractSocket::UnconnectedState;
        },
        TimeoutMs));
    return responses;
}

void TestTestServer::speaksHttpOverOneConnection_data()
{
    QTest::addColumn<QByteArrayList>("sent"); // written one after the other
    QTest::addColumn<QByteArrayList>("statusLines");
    QTest::addColumn<QByteArrayList>("bodyParts"); // one for each response
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<bool>("closes");

    // The second request has no Host header and is still answered.
    QTest::newRow("two requests kept alive")
        << QByteArrayList {"GET /page/one HTTP/1.1\r\nHost: x\r\n\r\n", "GET /text/two HTTP/1.1\r\n\r\n"}
        << QByteArrayList {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}
        << QByteArrayList {"<title>one</title>", "plain text two"} << QStringList {"/page/one", "/text/two"}
        << false;
    // The request line is split mid-word, so the server must buffer until the blank line.
    QTest::newRow("a request in pieces")
        << QByteArrayList {"GET /page/pie", "ces HTTP/1.1\r\nHo", "st: x\r\n", "\r\n"}
        << QByteArrayList {"HTTP/1.1 200 OK"} << QByteArrayList {"<title>pieces</title>"}
        << QStringList {"/page/pieces"} << false;
    // "GET /page/x" is 11 bytes and " HTTP/1.1\r\n\r\n" 13, making the 24 of Content-Length.
    QTest::newRow("a body is read to its length before the next request")
        // The body looks like a request: a server that did not read it would answer /page/x.
        << QByteArrayList {"POST /page/form HTTP/1.1\r\nContent-Length: 24\r\n\r\nGET /page/x",
               " HTTP/1.1\r\n\r\n"
               "GET /page/next HTTP/1.1\r\n\r\n"}
        << QByteArrayList {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}
        << QByteArrayList {"<title>form</title>", "<title>next</title>"}
        << QStringList {"/page/form", "/page/next"} << false;
    // The status line stays HTTP/1.1; only the Connection: close header and the closing differ.
    QTest::newRow("HTTP/1.0 closes after the answer")
        << QByteArrayList {"GET /page/old HTTP/1.0\r\n\r\n"} << QByteArrayList {"HTTP/1.1 200 OK"}
        << QByteArrayList {"Connection: close"} << QStringList {"/page/old"} << true;
    // The GET after the bad request is never read, so nothing is logged.
    QTest::newRow("a malformed request is refused and the connection closed")
        << QByteArrayList {"NONSENSE\r\n\r\nGET /page/after HTTP/1.1\r\n\r\n"}
        << QByteArrayList {"HTTP/1.1 400 Bad Request"} << QByteArrayList {"Bad request"} << QStringList {}
        << true;
}

void TestTestServer::speaksHttpOverOneConnection()
{
    QFETCH(QByteArrayList, sent);
    QFETCH(QByteArrayList, statusLines);
    QFETCH(QByteArrayList, bodyParts);
    QFETCH(QStringList, logged);
    QFETCH(bool, closes);

    QTcpSocket socket;
    QVERIFY(connectRaw(socket));
    for (const QByteArray &part : sent) {
        socket.write(part);
        // Each piece is fully written before the next is queued, so the server may see the request
        // arrive in parts.
        QVERIFY(socket.flush() || socket.bytesToWrite() == 0);
        QVERIFY(QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, TimeoutMs));
    }

    const QList<QByteArray> responses = readResponses(socket, int(statusLines.size()));
    QCOMPARE(responses.size(), statusLines.size());
    for (int i = 0; i < responses.size(); ++i) {
        // The status line must be the whole first line, ended by CRLF.
        QVERIFY2(responses.at(i).startsWith(statusLines.at(i) + "\r\n"), responses.at(i).constData());
        QVERIFY2(responses.at(i).contains(bodyParts.at(i)), responses.at(i).constData());
    }
    QCOMPARE(m_server->requestedPaths(), logged);
    if (closes)
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, TimeoutMs);
    else
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

void TestTestServer::aRequestBehindAHeldOneWaitsForIt()
{
    QTcpSocket socket;
    QVERIFY(connectRaw(socket));
    // Both requests go in one write, so the second already waits in the server's buffer.
    socket.write("GET /slow HTTP/1.1\r\n\r\nGET /page/behind HTTP/1.1\r\n\r\n");
    QVERIFY(m_server->waitForRequest("/slow", TimeoutMs));
    // Another connection is answered meanwhile; the one behind /slow is not even read yet.
    QVERIFY(waitFinished(get("/page/other")));
    // /page/behind is not logged yet: requests on a connection are read one at a time, and /slow
    // still holds this one.
    QCOMPARE(m_server->requestedPaths(), (QStringList {"/slow", "/page/other"}));

    m_server->releaseSlow();
    // Once released, both answers arrive on the same connection in request order.
    const QList<QByteArray> responses = readResponses(socket, 2);
    QCOMPARE(responses.size(), 2);
    QVERIFY(responses.at(0).contains("<title>Slow</title>"));
    QVERIFY(responses.at(1).contains("<title>behind</title>"));
    QCOMPARE(m_server->requestedPaths(), (QStringList {"/slow", "/page/other", "/page/behind"}));
}

// A core application is enough: nothing here shows a window.
QTEST_GUILESS_MAIN(TestTestServer)
#include "tst_testserver.moc"
