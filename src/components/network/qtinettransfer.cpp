#include "components/network/qtinettransfer.h"

#include "core/apperror.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QUrl>
#include <optional>

namespace {

// What QNetworkReply may hold unread, and what one read takes: the body never waits in memory as a whole.
constexpr qint64 ReadBufferBytes = 1024 * 1024;
// Without a charset in the header, the markup's own declaration is looked for in this much of its start.
constexpr qsizetype SniffBytes = 4096;

// Decodes a body as its bytes arrive, and stops taking them at the size limit.
class BodyReader
{
public:
    BodyReader(QNetworkReply *reply, qint64 sizeLimit) : m_reply(reply), m_sizeLimit(sizeLimit) { }

    // Takes what has arrived. True once the limit is reached and more of the body is there.
    bool readArrived()
    {
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = m_sizeLimit - m_taken;
            if (room <= 0) {
                m_cut = true;
                return true;
            }
            const QByteArray chunk = m_reply->read(qMin(room, ReadBufferBytes));
            if (chunk.isEmpty())
                break;
            m_taken += chunk.size();
            take(chunk);
        }
        return false;
    }

    bool cut() const { return m_cut; }

    // The text of all that was taken; a character cut in two at the limit is left out.
    QString text()
    {
        if (!m_decoder)
            chooseDecoder();
        if (!m_undecided.isEmpty())
            m_text += m_decoder->decode(std::exchange(m_undecided, {}));
        m_text.squeeze();
        return m_text;
    }

private:
    void take(const QByteArray &chunk)
    {
        if (!m_decoder) {
            m_undecided += chunk;
            if (m_undecided.size() < SniffBytes && !declaredCharset())
                return;
            chooseDecoder();
            reserveText();
            m_text += m_decoder->decode(std::exchange(m_undecided, {}));
            return;
        }
        m_text += m_decoder->decode(chunk);
    }

    // Room for the whole text at once: no decoder gives more characters than bytes, so the body's length, or
    // the limit when the length is unknown, is enough. Grown step by step instead, a long text would leave
    // each smaller copy of itself behind in the heap; room not written to costs no memory.
    void reserveText()
    {
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        m_text.reserve(length > 0 ? qMin(length, m_sizeLimit) : m_sizeLimit);
    }

    std::optional<QString> declaredCharset() const
    {
        const QString contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
        const qsizetype charsetAt = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
        if (charsetAt < 0)
            return std::nullopt;
        return contentType.mid(charsetAt + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    }

    void chooseDecoder()
    {
        if (const std::optional<QString> charset = declaredCharset()) {
            m_decoder.emplace(charset->toLatin1().constData());
            if (m_decoder->isValid())
                return;
        }
        m_decoder.emplace(QStringDecoder::decoderForHtml(m_undecided));
        if (!m_decoder->isValid())
            m_decoder.emplace(QStringDecoder::Utf8);
    }

    QNetworkReply *m_reply;
    qint64 m_sizeLimit;
    qint64 m_taken = 0;
    bool m_cut = false;
    QByteArray m_undecided; // the start of the body, until its encoding is known
    std::optional<QStringDecoder> m_decoder;
    QString m_text;
};

} // namespace

QtInetTransfer::QtInetTransfer(qint64 sizeLimit, QObject *parent)
    : InetTransfer(parent), m_network(new QNetworkAccessManager(this)), m_sizeLimit(sizeLimit)
{ }

InetTransfer::Document QtInetTransfer::openUrl(const QString &address)
{
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || url.isEmpty())
        throw AppError(
            ErrorNumber::TransferFailed, QStringLiteral("The address \"%1\" is not valid.").arg(address));

    cancel();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeLimitMs);
    QNetworkReply *reply = m_network->get(request);
    reply->setReadBufferSize(ReadBufferBytes);
    m_reply = reply;
    BodyReader body(reply, m_sizeLimit);

    // Events run while the transfer waits: the window that owns this transfer may close, and the program may
    // end, before it is over.
    const QPointer<QtInetTransfer> self(this);
    const QPointer<QNetworkReply> waitedFor(reply);
    {
        QEventLoop loop;
        connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            if (body.readArrived())
                loop.quit();
        });
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
    }
    if (!self || !waitedFor)
        throw AppError(ErrorNumber::TransferTimedOut, QStringLiteral("The transfer was cancelled."));
    if (m_reply == reply)
        m_reply = nullptr;
    reply->deleteLater();
    if (body.cut()) {
        // The rest of the document is not wanted.
        reply->abort();
        return {body.text(), true, m_sizeLimit};
    }
    if (!reply->isFinished()) {
        // The loop was told to leave early: the program is ending.
        reply->setProperty("cancelled", true);
        reply->abort();
    }

    switch (reply->error()) {
    case QNetworkReply::NoError:
        body.readArrived();
        return {body.text(), body.cut(), m_sizeLimit};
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
