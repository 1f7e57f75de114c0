#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

class QSslSocket;

// A local HTTPS server on 127.0.0.1 whose certificate is made when it starts (with the `openssl` command),
// signed by itself, so no browser trusts it. Every path is a page titled "Secure <path without its slash>".
class HttpsTestServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit HttpsTestServer(QObject *parent = nullptr);

    // Makes the certificate and listens; false, with errorString(), when either fails.
    bool start();
    QString errorString() const { return m_error; }
    QUrl url(const QString &path) const;
    // The paths requested over connections that were set up (the browser let the certificate past).
    QStringList requestedPaths() const { return m_requestedPaths; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readRequest(QSslSocket *socket);

    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QString m_error;
    QStringList m_requestedPaths;
};
