/*
 * Serves HTTPS on the loopback address with a self-signed certificate that the openssl command
 * makes when start() runs. start() checks for a TLS backend, has openssl write a key and
 * certificate into the temporary directory, loads both, then listens on a free port; any failed
 * step returns false with its reason in m_error. Each accepted connection becomes a QSslSocket
 * that presents that certificate, and readRequest answers each complete request header on it with
 * a small HTML page, recording the path. url() names a usable port only after start() has
 * succeeded.
 */
#include "httpstestserver.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

HttpsTestServer::HttpsTestServer(QObject *parent) : QTcpServer(parent) { }

bool HttpsTestServer::start()
{
    // Without a TLS backend the sockets could not encrypt, so this fails before running openssl.
    if (!QSslSocket::supportsSsl()) {
        m_error = QStringLiteral("Qt has no TLS backend here");
        return false;
    }
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = m_dir.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
            QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath});
    // A timeout after 60 s, a crash or a nonzero exit all count as failure, with openssl's
    // standard error as the message.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ")
            + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the certificate files cannot be read");
        return false;
    }
    // A null key or certificate means the bytes did not parse in the constructors' default PEM
    // format.
    m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
    m_certificate = QSslCertificate(certificateFile.readAll());
    if (m_key.isNull() || m_certificate.isNull()) {
        m_error = QStringLiteral("the certificate files cannot be used");
        return false;
    }
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    if (!listen(QHostAddress::LocalHost, 0)) {
        m_error = QTcpServer::errorString();
        return false;
    }
    return true;
}

QUrl HttpsTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

void HttpsTestServer::incomingConnection(qintptr descriptor)
{
    // The server parents the socket, so sockets still open go with it, and closed ones delete
    // themselves on disconnect.
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

void HttpsTestServer::readRequest(QSslSocket *socket)
{
    // Requests without a body, answered one by one on a kept-alive connection.
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    // Bytes that do not yet make a whole header wait in the socket's "received" property between
    // calls, so a request split across reads is answered once it is complete. Each pass consumes
    // one header ending in a blank line.
    for (qsizetype end = received.indexOf("\r\n\r\n"); end >= 0; end = received.indexOf("\r\n\r\n")) {
        const QByteArray requestLine = received.left(received.indexOf("\r\n"));
        received.remove(0, end + 4);
        const QList<QByteArray> parts = requestLine.split(' ');
        // A request line with fewer than two space-separated parts counts as "/"; "GET /page/Home
        // HTTP/1.1" gives "/page/Home".
        const QString path = parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QStringLiteral("/");
        m_requestedPaths.append(path);
        // The title drops the path's first character and escapes the rest: "/page/Home" gives
        // "Secure page/Home".
        const QByteArray body = QStringLiteral("<html><head><title>Secure %1</title></head><body><p>Over TLS."
                                               "</p></body></html>")
                                    .arg(path.mid(1).toHtmlEscaped())
                                    .toUtf8();
        // Content-Length lets the client find where this body ends on the kept-alive connection.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
            "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    socket->setProperty("received", received);
}
