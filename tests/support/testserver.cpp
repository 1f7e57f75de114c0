#include "testserver.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

// Why a server of our own and not QHttpServer: /slow must stay unanswered until the test lets it go, and a
// client that gave up on it must simply not be answered. QHttpServer's ways of deferring an answer differ
// between the Qt versions we build with, and in 6.4 a kept responder points into a connection that may
// already be gone. Here every request comes to TestServer, which writes the HTTP response itself and keeps a
// held socket behind a QPointer.

namespace {

// After this long, a held /slow answer is sent by its timer even if releaseSlow() is never called.
constexpr int SlowHoldLimitMs = 20000;
// /links/<n> above this count falls through to the 404 page.
constexpr int MaxLinks = 10000;
// /endless keeps at most this much waiting in the socket, so the server grows no faster than the client
// reads.
constexpr qint64 EndlessBacklog = 256 * 1024;
// Larger requests than these are refused: the browser under test never sends them.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;
// A Content-Length above this makes the request Malformed, and it is answered with 400.
constexpr qsizetype MaxBodyBytes = 16 * 1024 * 1024;

const QByteArray HtmlType = "text/html; charset=utf-8";
const QByteArray PlainTextType = "text/plain; charset=utf-8";

// extraHeaders must be whole header lines, each ending in CRLF, because httpResponse pastes them
// in verbatim.
struct Reply
{
    int status = 200;
    QByteArray contentType = HtmlType;
    QByteArray body;
    QByteArray extraHeaders = {};
};

// Only the title is escaped here; bodyContent goes in as is, so callers escape anything they put
// into it.
QByteArray htmlPage(const QString &title, const QString &bodyContent)
{
    return QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>")
        .arg(title.toHtmlEscaped(), bodyContent)
        .toUtf8();
}

// The escaped name fills both placeholders of the body, while htmlPage gets the raw name because
// it escapes the title itself.
Reply namedPage(const QString &name)
{
    const QString escaped = name.toHtmlEscaped();
    return {200, HtmlType,
        htmlPage(name,
            QStringLiteral("<h1>%1</h1><p>This is the test page %1.</p>"
                           "<p><a href=\"/page/a\">Page a</a> <a href=\"/page/b\">Page b</a></p>")
                .arg(escaped))};
}

Reply framesPage()
{
    return {200, HtmlType,
        htmlPage(QStringLiteral("Frames"),
            QStringLiteral("<iframe src=\"/page/f1\"></iframe><iframe src=\"/page/f2\"></iframe>"))};
}

// For count 3 the body holds the heading and links to /page/link0, /page/link1 and /page/link2;
// count 0 gives only the heading.
Reply linksPage(int count)
{
    QString links = QStringLiteral("<h1>Links %1</h1>\n").arg(count);
    for (int i = 0; i < count; ++i)
        links += QStringLiteral("<a href=\"/page/link%1\">link %1</a>\n").arg(i);
    return {200, HtmlType, htmlPage(QStringLiteral("Links %1").arg(count), links)};
}

Reply slowPage()
{
    return {200, HtmlType,
        htmlPage(QStringLiteral("Slow"), QStringLiteral("<h1>Slow</h1><p>This page was held back.</p>"))};
}

Reply textDocument(const QString &name)
{
    return {200, PlainTextType, QStringLiteral("plain text %1\r\nsecond line\r\n").arg(name).toUtf8()};
}

// A file the browser is asked to save rather than show: 64 KiB of a repeated line.
Reply downloadFile(const QString &name)
{
    // Whole lines are added until there are at least 64 KiB. For name "x" each line is 11 bytes,
    // so 5958 lines give 65538 bytes.
    QByteArray body;
    while (body.size() < 64 * 1024)
        body += "download " + name.toUtf8() + "\n";
    Reply reply {200, "application/octet-stream", body};
    // An attachment disposition makes the browser save the body under this name rather than show
    // it.
    reply.extraHeaders = "Content-Disposition: attachment; filename=\"" + name.toUtf8() + "\"\r\n";
    return reply;
}

Reply statusPage(int status)
{
    const QString title = QStringLiteral("Status %1").arg(status);
    // These two statuses carry no body by definition.
    if (status == 204 || status == 304)
        return {status, HtmlType, {}};
    return {status, HtmlType, htmlPage(title, QStringLiteral("<h1>%1</h1>").arg(title))};
}

Reply notFoundPage()
{
    return {404, HtmlType,
        htmlPage(QStringLiteral("Not found"),
            QStringLiteral("<h1>Not found</h1><p>The test server has no such page.</p>"))};
}

// The number after `prefix`, or -1 when the rest of the path is not a plain decimal number in [min, max].
int numberAfter(const QString &path, QLatin1StringView prefix, int min, int max)
{
    // Assumes `path` begins with `prefix`, which every caller checks first with startsWith.
    const QString digits = path.mid(prefix.size());
    // Nine digits at most keeps toInt within int range. Signs, spaces and an empty rest fail the
    // digit check, so "/links/0012" gives 12 but "/links/+12" gives -1.
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    const int value = digits.toInt();
    return value >= min && value <= max ? value : -1;
}

// A page behind HTTP Basic authentication in the realm named by the path: the page for the right user name
// and password, else the site's own refusal with the question.
Reply loginReply(const QString &realm, const TestServer::Request &request)
{
    // The header must be exactly "Basic " followed by the Base64 of user:password in UTF-8,
    // compared byte for byte.
    const QByteArray expected = "Basic "
        + (TestServer::loginUser() + QLatin1Char(':') + TestServer::loginPassword()).toUtf8().toBase64();
    if (request.headers.value("authorization") == expected)
        return {200, HtmlType, htmlPage(QStringLiteral("Welcome to ") + realm, QStringLiteral("<p>In.</p>"))};
    QByteArray quotedRealm = realm.toUtf8();
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled in turn.
    quotedRealm.replace('\\', "\\\\").replace('"', "\\\"");
    return {401, HtmlType,
        htmlPage(QStringLiteral("Refused by ") + realm, QStringLiteral("<p>No entry.</p>")),
        "WWW-Authenticate: Basic realm=\"" + quotedRealm + "\"\r\n"};
}

// Prefixes are tried in order and the first match wins. A bare prefix such as /page/ and a /links/
// or /status/ path without a valid number all end at 404.
Reply replyFor(const QString &path)
{
    static constexpr QLatin1StringView pagePrefix("/page/");
    static constexpr QLatin1StringView linksPrefix("/links/");
    static constexpr QLatin1StringView textPrefix("/text/");
    static constexpr QLatin1StringView statusPrefix("/status/");
    static constexpr QLatin1StringView downloadPrefix("/download/");

    if (path.startsWith(pagePrefix) && path.size() > pagePrefix.size())
        return namedPage(path.mid(pagePrefix.size()));
    if (path == QLatin1StringView("/frames"))
        return framesPage();
    if (path.startsWith(linksPrefix)) {
        if (const int count = numberAfter(path, linksPrefix, 0, MaxLinks); count >= 0)
            return linksPage(count);
    }
    if (path.startsWith(downloadPrefix) && path.size() > downloadPrefix.size())
        return downloadFile(path.mid(downloadPrefix.size()));
    if (path.startsWith(textPrefix) && path.size() > textPrefix.size())
        return textDocument(path.mid(textPrefix.size()));
    if (path.startsWith(statusPrefix)) {
        // 1xx are interim answers a client would wait past, so only final statuses are served.
        if (const int status = numberAfter(path, statusPrefix, 200, 599); status >= 0)
            return statusPage(status);
    }
    return notFoundPage();
}

QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases {{200, "OK"}, {204, "No Content"}, {301, "Moved Permanently"},
        {302, "Found"}, {304, "Not Modified"}, {400, "Bad Request"}, {401, "Unauthorized"},
        {403, "Forbidden"}, {404, "Not Found"}, {500, "Internal Server Error"}, {503, "Service Unavailable"}};
    // A code with no known phrase still gets a reason word, so the status line keeps its three
    // parts.
    return phrases.value(status, "Status");
}

QByteArray httpResponse(const Reply &reply, bool headersOnly, bool keepAlive)
{
    // 204 and 304 get neither a Content-Length nor a body.
    const bool hasBody = reply.status != 204 && reply.status != 304;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status)
        + "\r\nContent-Type: " + reply.contentType + "\r\n" + reply.extraHeaders;
    if (hasBody)
        response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!keepAlive)
        response += "Connection: close\r\n";
    // Every load reaches the server, so tests of refresh and history see each fetch.
    response += "Cache-Control: no-store\r\n\r\n";
    // HEAD keeps the Content-Length of the full body but sends no body.
    if (hasBody && !headersOnly)
        response += reply.body;
    return response;
}

QString pathAndQueryOf(const QUrl &url)
{
    // The percent-encoded form is logged, so a path with a space is recorded as /page/a%20b.
    QString pathAndQuery = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        pathAndQuery += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return pathAndQuery;
}

// Incomplete: wait for more bytes. Complete: one request was taken off the buffer. Malformed: the
// connection gets a 400 and is closed.
enum class Parsed { Incomplete, Complete, Malformed };

// Takes the first whole request off the front of `received`.
Parsed takeRequest(QByteArray &received, quint16 port, TestServer::Request &request)
{
    // The headers end at the first blank line. A buffer that is larger than MaxHeaderBytes and
    // still has no blank line is refused rather than awaited forever.
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return received.size() > MaxHeaderBytes ? Parsed::Malformed : Parsed::Incomplete;
    if (headerEnd > MaxHeaderBytes)
        return Parsed::Malformed;

    // Splitting on LF and trimming each line accepts both CRLF and bare LF line endings.
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // The request line must be exactly a method, a target starting with "/" and an HTTP/1.x
    // version; absolute-form targets are refused.
    if (requestLine.size() != 3 || !requestLine.at(1).startsWith('/')
        || !requestLine.at(2).startsWith("HTTP/1."))
        return Parsed::Malformed;

    request = {};
    request.method = requestLine.at(0);
    // The target is resolved against the server's own origin, so the path and the query come out
    // as the client would see them.
    request.url
        = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(requestLine.at(1)));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or with nothing before it, fails the whole request. For a repeated
        // header name, the last value wins because insert replaces the earlier one.
        if (colon <= 0)
            return Parsed::Malformed;
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (!request.url.isValid() || request.headers.contains("transfer-encoding"))
        return Parsed::Malformed; // chunked request bodies are not needed by any test

    qsizetype bodySize = 0;
    if (const auto length = request.headers.constFind("content-length"); length != request.headers.cend()) {
        bool ok = false;
        bodySize = length->toLongLong(&ok);
        if (!ok || bodySize < 0 || bodySize > MaxBodyBytes)
            return Parsed::Malformed;
    }
    const qsizetype bodyStart = headerEnd + 4;
    // Nothing is removed until the whole body has arrived, so the next call parses this request
    // again from the start.
    if (received.size() - bodyStart < bodySize)
        return Parsed::Incomplete;

    request.body = received.mid(bodyStart, bodySize);
    // Removing exactly this request leaves any pipelined bytes for the next iteration of
    // readRequests.
    received.remove(0, bodyStart + bodySize);
    const QByteArray connection = request.headers.value("connection").toLower();
    // HTTP/1.1 stays open unless it sees Connection: close, while HTTP/1.0 stays open only with
    // Connection: keep-alive; an HTTP/1.0 request without that header is closed after its answer.
    request.keepAlive = requestLine.at(2) == "HTTP/1.1" ? connection != "close" : connection == "keep-alive";
    return Parsed::Complete;
}

} // namespace

TestServer::TestServer(QObject *parent) : QObject(parent), m_listener(new QTcpServer(this))
{
    connect(m_listener, &QTcpServer::newConnection, this, &TestServer::accept);
}

TestServer::~TestServer()
{
    // The sockets go with the listener; their bookkeeping must not outlive them.
    for (auto &[socket, connection] : m_connections)
        socket->disconnect(this);
}

bool TestServer::start()
{
    // Listens once on a free loopback port. A repeated call keeps the first port and returns true;
    // a failed listen leaves the port at 0, so start() returns false.
    if (m_port == 0 && m_listener->listen(QHostAddress::LocalHost, 0))
        m_port = m_listener->serverPort();
    return m_port != 0;
}

void TestServer::accept()
{
    // One newConnection signal can stand for several connections, so every pending one is taken.
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        m_connections.emplace(socket, Connection {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
        // The socket deletes itself after a disconnect, and its destroyed signal then drops its
        // entry from m_connections.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.erase(socket); });
    }
}

void TestServer::readRequests(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    // Bytes from a socket that is no longer tracked are left unread.
    if (found == m_connections.end())
        return;
    found->second.received += socket->readAll();

    const QPointer<QTcpSocket> guard(socket);
    // A handler may close the connection or let events run, so the connection is looked up again each time.
    for (auto it = found; guard && it != m_connections.end() && !it->second.waitingForAnswer;
         it = m_connections.find(socket)) {
        Request request;
        // Each pass handles one request. The loop stops once the connection waits for an
        // outstanding answer, which leaves later pipelined requests in `received`.
        const Parsed parsed = takeRequest(it->second.received, m_port, request);
        if (parsed == Parsed::Incomplete)
            return;
        if (parsed == Parsed::Malformed) {
            const Reply badRequest {400, PlainTextType, "Bad request\n"};
            // The rest of the buffer is dropped and the 400 closes the connection, so no later
            // bytes are read as requests.
            it->second.received.clear();
            answer(socket, httpResponse(badRequest, false, false), false);
            return;
        }
        handleRequest(request, socket);
    }
}

QUrl TestServer::url(const QString &pathAndQuery) const
{
    // Uses m_port, so the URL is usable only after start() has succeeded; `pathAndQuery` should
    // begin with "/".
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_port) + pathAndQuery);
}

bool TestServer::waitForRequest(const QString &path, int timeoutMs)
{
    // qWaitFor processes events while it polls, so the server keeps answering during the wait.
    return QTest::qWaitFor([&] { return hasRequestFor(path); }, timeoutMs);
}

bool TestServer::hasRequestFor(const QString &path) const
{
    // Only the part before the first '?' is compared, so /page/a matches /page/a?x=1 but not
    // /page/ab.
    return std::any_of(m_requestedPaths.cbegin(), m_requestedPaths.cend(),
        [&](const QString &logged) { return logged.section(QLatin1Char('?'), 0, 0) == path; });
}

void TestServer::releaseSlow()
{
    // The ids are copied first because answerHeldResponse erases from m_heldResponses, which the
    // loop would otherwise be iterating.
    std::vector<quint64> holdIds;
    for (const auto &[holdId, held] : m_heldResponses)
        holdIds.push_back(holdId);
    for (const quint64 holdId : holdIds)
        answerHeldResponse(holdId);
}

void TestServer::handleRequest(const Request &request, QTcpSocket *socket)
{
    const QUrl &url = request.url;
    // The decoded path picks the route; the percent-encoded form is what gets logged.
    const QString path = url.path();
    const bool headersOnly = request.method == "HEAD";
    const bool slow = path == QLatin1StringView("/slow");
    // A page given to setPage() or addDocument() comes before these two as well.
    const bool endless = path == QLatin1StringView("/endless") && !m_documents.contains(path);
    const bool silent = path == QLatin1StringView("/silent") && !m_documents.contains(path);
    static constexpr QLatin1StringView heldPrefix("/download-held/");
    static constexpr QLatin1StringView cutPrefix("/download-cut/");
    // A bare prefix with no name is not held, so it goes through the normal routing.
    const bool held = path.startsWith(heldPrefix) && path.size() > heldPrefix.size();
    const bool cut = path.startsWith(cutPrefix) && path.size() > cutPrefix.size();
    // None is ever answered in full: the connection's further requests wait.
    if (endless || silent || held || cut)
        m_connections[socket].waitingForAnswer = true;

    // A slow response is held before the request is announced, so a listener may release it at once.
    if (slow)
        holdSlowResponse(socket, request);

    // requestArrived can run test code that closes or deletes the socket, so every branch below
    // checks the guard first.
    const QPointer<QTcpSocket> guard(socket);
    const QString pathAndQuery = pathAndQueryOf(url);
    // Logged before any answer is written, so a test also sees requests to routes that never
    // answer.
    m_requestedPaths.append(pathAndQuery);
    emit requestArrived(pathAndQuery);

    if (endless && guard) {
        startEndless(guard);
        return;
    }
    if (silent && guard) {
        m_silent.append(guard);
        return;
    }
    if ((held || cut) && guard) {
        // section takes everything after the second slash, so /download-cut/a.bin gives a.bin, and
        // a name with further slashes stays whole.
        sendPartOfDownload(guard, path.section(QLatin1Char('/'), 2), cut);
        return;
    }
    // A /slow request was already parked, so nothing is sent here; answerHeldResponse answers it
    // later.
    if (!slow && guard) {
        const auto added = m_documents.constFind(path);
        static constexpr QLatin1StringView loginPrefix("/login/");
        // Added documents win over /login/ and the fixtures, and login paths win over replyFor.
        const Reply reply = added != m_documents.cend() ? Reply {200, added->first, added->second}
            : path.startsWith(loginPrefix)              ? loginReply(path.mid(loginPrefix.size()), request)
                                                        : replyFor(path);
        answer(guard, httpResponse(reply, headersOnly, request.keepAlive), request.keepAlive);
    }
}

int TestServer::endlessStreams() const
{
    // Counts only sockets that are still alive and connected; closed ones stay in the list but are
    // not counted.
    return static_cast<int>(
        std::count_if(m_endless.cbegin(), m_endless.cend(), [](const QPointer<QTcpSocket> &socket) {
            return socket && socket->state() == QAbstractSocket::ConnectedState;
        }));
}

int TestServer::silentConnections() const
{
    return static_cast<int>(
        std::count_if(m_silent.cbegin(), m_silent.cend(), [](const QPointer<QTcpSocket> &socket) {
            return socket && socket->state() == QAbstractSocket::ConnectedState;
        }));
}

void TestServer::startEndless(QTcpSocket *socket)
{
    // The head announces chunked encoding and no length, so the response never completes.
    m_endless.append(socket);
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nTransfer-Encoding: chunked\r\n"
        "Cache-Control: no-store\r\n\r\n");
    // Each bytesWritten fills the buffer up again, so the stream goes only as fast as the client
    // reads. The guard stops a late signal from using a deleted socket.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, guard = QPointer<QTcpSocket>(socket)] {
        if (guard)
            sendEndless(guard);
    });
    sendEndless(socket);
}

void TestServer::sendPartOfDownload(QTcpSocket *socket, const QString &name, bool cut)
{
    // Content-Length promises 1 MiB but only 64 KiB is written, so the download stalls when held
    // and ends short when cut.
    constexpr int whole = 1024 * 1024;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + QByteArray::number(whole) + "\r\nContent-Disposition: attachment; filename=\"" + name.toUtf8()
        + "\"\r\nCache-Control: no-store\r\n\r\n" + QByteArray(64 * 1024, 'p'));
    // disconnectFromHost first writes what is buffered, so the 64 KiB still reach the client
    // before the close.
    if (cut)
        socket->disconnectFromHost();
}

void TestServer::sendEndless(QTcpSocket *socket)
{
    // Each line is 32 bytes, so the loop stops after 2046 lines at 65472 bytes, and the chunk
    // opens with the hex size ffc0.
    static const QByteArray chunk = [] {
        QByteArray lines;
        for (int i = 0; lines.size() < 64 * 1024 - 64; ++i)
            lines += "an endless document, line " + QByteArray::number(i).rightJustified(5, '0') + '\n';
        return QByteArray::number(lines.size(), 16) + "\r\n" + lines + "\r\n";
    }();
    // Starting empty, five chunks are written: four make 261920 bytes, which is still under
    // 262144. Nothing is written once the socket has left ConnectedState.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < EndlessBacklog)
        socket->write(chunk);
}

void TestServer::answer(QTcpSocket *socket, const QByteArray &response, bool keepAlive)
{
    // An answer to a socket that is closing or closed is dropped without notice.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(response);
    if (!keepAlive)
        socket->disconnectFromHost();
}

void TestServer::holdSlowResponse(QTcpSocket *socket, const Request &request)
{
    // Ids only grow, so a timer that fires for an answer already released finds no entry and does
    // nothing.
    const quint64 holdId = ++m_lastHoldId;
    m_heldResponses.emplace(holdId, HeldResponse {socket, request.method == "HEAD", request.keepAlive});
    m_connections[socket].waitingForAnswer = true;
    // With `this` as context, the timer does nothing if the server is gone first.
    QTimer::singleShot(SlowHoldLimitMs, this, [this, holdId] { answerHeldResponse(holdId); });
}

void TestServer::answerHeldResponse(quint64 holdId)
{
    const auto it = m_heldResponses.find(holdId);
    if (it == m_heldResponses.end())
        return;
    // The entry is copied and erased before answering, so a second call for the same id returns
    // early.
    const HeldResponse held = it->second;
    m_heldResponses.erase(it);
    // If the client went away meanwhile, there is nothing to send and no connection to resume.
    if (!held.socket)
        return;
    answer(held.socket, httpResponse(slowPage(), held.headersOnly, held.keepAlive), held.keepAlive);
    // Requests that arrived behind the held one are answered now, in their order.
    if (const auto connection = m_connections.find(held.socket); connection != m_connections.end()) {
        connection->second.waitingForAnswer = false;
        // Queued, so the waiting requests are parsed from the event loop rather than inside
        // releaseSlow or the timer; the QPointer skips the call if the socket died in between.
        QMetaObject::invokeMethod(
            this,
            [this, socket = held.socket] {
                if (socket)
                    readRequests(socket);
            },
            Qt::QueuedConnection);
    }
}

void TestServer::addDocument(const QString &path, const QByteArray &contentType, const QByteArray &body)
{
    // A later call for the same path replaces the earlier document.
    m_documents.insert(path, {contentType, body});
}
