#pragma once

#include "components/network/inettransfer.h"

#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches with QNetworkAccessManager, waiting in a local event loop so the window stays responsive. The body
// is decoded as it arrives and reading stops at the size limit, so a document without end costs no more
// memory than the limit.
class QtInetTransfer : public InetTransfer
{
    Q_OBJECT
public:
    QtInetTransfer(qint64 sizeLimit, QObject *parent = nullptr);

    Document openUrl(const QString &address) override;
    void cancel() override;

    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

private:
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    int m_timeLimitMs = 30000;
    qint64 m_sizeLimit;
};
