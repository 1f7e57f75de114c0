#pragma once

#include <QObject>
#include <QString>

// The internet transfer component: fetches a document as text.
class InetTransfer : public QObject
{
    Q_OBJECT
public:
    // What a transfer brought: the document's text, or its start when the document was larger than the
    // transfer's size limit.
    struct Document
    {
        QString text;
        bool cut = false;
        qint64 sizeLimit = 0; // bytes
    };

    using QObject::QObject;

    // The content at the address as text, once the transfer is over or the size limit reached. Events keep
    // running while it waits; a failure, a time-out or a cancel throws AppError.
    virtual Document openUrl(const QString &address) = 0;
    // Stops a transfer in progress; nothing happens when none runs.
    virtual void cancel() = 0;
};
