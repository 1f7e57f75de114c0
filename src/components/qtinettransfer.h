#pragma once

#include "components/inettransfer.h"

#include <QPointer>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;

// Fetches with QNetworkAccessManager, waiting in a local event loop so the window stays responsive.
class QtInetTransfer : public InetTransfer
{
    Q_OBJECT
public:
    explicit QtInetTransfer(QObject *parent = nullptr);

    QString openUrl(const QString &address) override;
    void cancel() override;

    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }

private:
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    int m_timeLimitMs = 30000;
};
