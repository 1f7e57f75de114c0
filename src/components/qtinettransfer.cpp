/*
 * Fetches an address with QNetworkAccessManager and returns the body as text. The caller is held
 * in a nested event loop while other events keep running. Only one transfer is current at a time:
 * a new request aborts the previous one, and cancel() aborts the current one. The reply is marked
 * before each abort, so the abort reads as a cancellation rather than a timeout. Every failure
 * becomes an AppError.
 */
#include "components/qtinettransfer.h"

#include "core/apperror.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace {

// A charset named in Content-Type wins when Qt knows it: for "text/html; charset=ISO-8859-1" the
// text after "charset=", up to the next ';', is used. Otherwise the decoder Qt finds from the HTML
// body is used, and failing that UTF-8.
QString decodeBody(QNetworkReply *reply, const QByteArray &body)
{
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const qsizetype charsetAt = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (charsetAt >= 0) {
        const QString charset = contentType.mid(charsetAt + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder html = QStringDecoder::decoderForHtml(body);
    return html.isValid() ? QString(html.decode(body)) : QString::fromUtf8(body);
}

} // namespace

QtInetTransfer::QtInetTransfer(QObject *parent)
    : InetTransfer(parent), m_network(new QNetworkAccessManager(this))
{ }

QString QtInetTransfer::openUrl(const QString &address)
{
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || url.isEmpty())
        throw AppError(
            ErrorNumber::TransferFailed, QStringLiteral("The address \"%1\" is not valid.").arg(address));

    // Aborts a transfer still running on this object before the new reply replaces it in m_reply.
    cancel();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeLimitMs);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;

    // Events run while the transfer waits: the window that owns this transfer may close, and the program may
    // end, before it is over.
    const QPointer<QtInetTransfer> self(this);
    const QPointer<QNetworkReply> waitedFor(reply);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // This object or the reply was deleted during the wait, so neither may be touched again.
    if (!self || !waitedFor)
        throw AppError(ErrorNumber::TransferTimedOut, QStringLiteral("The transfer was cancelled."));
    if (!reply->isFinished()) {
        // The loop was told to leave early: the program is ending.
        reply->setProperty("cancelled", true);
        reply->abort();
    }

    reply->deleteLater();
    if (m_reply == reply)
        m_reply = nullptr;
    // OperationCanceledError comes both from the transfer timeout and from abort(). The
    // "cancelled" property, set before each abort here, tells the two apart.
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return decodeBody(reply, reply->readAll());
    case QNetworkReply::OperationCanceledError:
        throw AppError(ErrorNumber::TransferTimedOut,
            reply->property("cancelled").toBool() ? QStringLiteral("The transfer was cancelled.")
                                                  : QStringLiteral("Request timed out"));
    default:
        throw AppError(ErrorNumber::TransferFailed, reply->errorString());
    }
}

void QtInetTransfer::cancel()
{
    if (m_reply && !m_reply->isFinished()) {
        m_reply->setProperty("cancelled", true);
        m_reply->abort();
    }
}
