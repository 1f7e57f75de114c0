#pragma once

#include <QObject>
#include <QString>

// The internet transfer component: fetches a document as text.
class InetTransfer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The content at the address as text, once the transfer is over. Events keep running while it waits; a
    // failure, a time-out or a cancel throws AppError.
    virtual QString openUrl(const QString &address) = 0;
    // Stops a transfer in progress; nothing happens when none runs.
    virtual void cancel() = 0;
};
