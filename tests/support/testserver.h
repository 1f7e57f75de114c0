#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <map>
#include <utility>

class QAbstractHttpServer;
class QHttpServerRequest;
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
//   /status/<code>  a small page answered with that status
//   /endless        a text/plain document sent in chunks without end, as fast as the client reads it
//   /silent         accepted and never answered
//   a path given to setPage()  the HTML given with it
//   anything else   404, titled "Not found"
class TestServer : public QObject
{
    Q_OBJECT
public:
    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    bool start();
    quint16 port() const { return m_port; }
    QUrl url(const QString &pathAndQuery) const;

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

signals:
    void requestArrived(const QString &pathAndQuery);

private:
    struct HeldResponse
    {
        QPointer<QTcpSocket> socket;
        bool headersOnly = false;
    };

    void handleRequest(const QHttpServerRequest &request, QTcpSocket *socket);
    void holdSlowResponse(QTcpSocket *socket, bool headersOnly);
    void answerHeldResponse(quint64 holdId);
    void startEndless(QTcpSocket *socket);
    void sendEndless(QTcpSocket *socket);
    bool hasRequestFor(const QString &path) const;

    QAbstractHttpServer *m_http = nullptr;
    quint16 m_port = 0;
    QStringList m_requestedPaths;
    std::map<quint64, HeldResponse> m_heldResponses;
    quint64 m_lastHoldId = 0;
    QHash<QString, std::pair<QByteArray, QByteArray>> m_documents; // path: content type, body
    QList<QPointer<QTcpSocket>> m_endless;
    QList<QPointer<QTcpSocket>> m_silent;
};
