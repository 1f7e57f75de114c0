#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <map>
#include <unordered_map>
#include <utility>

class QTcpServer;
class QTcpSocket;

// A local web server for the integration and end-to-end tests. It serves fixture pages on 127.0.0.1 and
// logs every request before answering it, so a test can assert on exactly what the browser fetched.
//
//   /page/<name>    a page titled <name>, linking to /page/a and /page/b
//   /frames         a page titled "Frames" with two iframes (/page/f1, /page/f2)
//   /links/<n>      a page titled "Links <n>" with n links to /page/link<i>
//   /slow           a page titled "Slow", held back until releaseSlow() or 20 seconds
//   /text/<name>    a text/plain document
//   /download/<name> a 64 KiB file sent as an attachment named <name>
//   /download-held/<name> a 1 MiB attachment of which the first 64 KiB come and the rest never does
//   /download-cut/<name>  the same, with the connection closed after those 64 KiB
//   /status/<code>  a small page answered with that status
//   /endless        a text/plain document sent in chunks without end, as fast as the client reads it
//   /silent         accepted and never answered
//   /login/<realm>  a page titled "Welcome to <realm>" for HTTP Basic authentication with loginUser() and
//                   loginPassword(), else 401 asking for them in that realm, titled "Refused by <realm>"
//   a path given to setPage()  the HTML given with it
//   anything else   404, titled "Not found"
//
// It speaks HTTP/1.1 itself over a QTcpServer (keep-alive, Content-Length bodies), so a route may hold its
// answer, send it in parts or never send it, on every Qt version the program builds with.
class TestServer : public QObject
{
    Q_OBJECT
public:
    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    bool start();
    quint16 port() const { return m_port; }
    QUrl url(const QString &pathAndQuery) const;

    static QString loginUser() { return QStringLiteral("ann"); }
    static QString loginPassword() { return QStringLiteral("open sesame"); }

    QStringList requestedPaths() const { return m_requestedPaths; }
    // True once a request for `path` has arrived (its query is not compared), at once if one already has.
    bool waitForRequest(const QString &path, int timeoutMs = 10000);

    void releaseSlow();
    // Connections of /endless still sending.
    int endlessStreams() const;
    // Connections of /silent the client still holds open.
    int silentConnections() const;
    // Serves `html` at `path` from now on (before the fixtures above).
    void setPage(const QString &path, const QByteArray &html)
    {
        addDocument(path, "text/html; charset=utf-8", html);
    }

    // Serves `body` as `contentType` at `path` from now on, before any fixture page of that path.
    void addDocument(const QString &path, const QByteArray &contentType, const QByteArray &body);

    // One request as it arrived.
    struct Request
    {
        QByteArray method; // "GET", "HEAD", "POST", …
        QUrl url;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        bool keepAlive = true;
    };

signals:
    void requestArrived(const QString &pathAndQuery);

private:
    // What a connection has received and not yet handled. While its answer is held, its further requests
    // wait.
    struct Connection
    {
        QByteArray received;
        bool waitingForAnswer = false;
    };
    struct HeldResponse
    {
        QPointer<QTcpSocket> socket;
        bool headersOnly = false;
        bool keepAlive = true;
    };

    void accept();
    void readRequests(QTcpSocket *socket);
    void handleRequest(const Request &request, QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &response, bool keepAlive);
    void holdSlowResponse(QTcpSocket *socket, const Request &request);
    void answerHeldResponse(quint64 holdId);
    void startEndless(QTcpSocket *socket);
    // Sends the head and the first part of a larger attachment; `cut` then closes the connection.
    void sendPartOfDownload(QTcpSocket *socket, const QString &name, bool cut);
    void sendEndless(QTcpSocket *socket);
    bool hasRequestFor(const QString &path) const;

    QTcpServer *m_listener = nullptr;
    quint16 m_port = 0;
    QStringList m_requestedPaths;
    std::unordered_map<QTcpSocket *, Connection> m_connections;
    std::map<quint64, HeldResponse> m_heldResponses;
    quint64 m_lastHoldId = 0;
    QHash<QString, std::pair<QByteArray, QByteArray>> m_documents; // path: content type, body
    QList<QPointer<QTcpSocket>> m_endless;
    QList<QPointer<QTcpSocket>> m_silent;
};
