#pragma once

#include "core/handoverclient.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running program per user. The first start listens on a local socket in the user's runtime directory
// that no other user can reach; a later start hands its address over through it and ends.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    using Delivery = HandOverClient::Delivery;

    // `directory` holds the socket and the lock that orders two starts at once.
    explicit InstanceChannel(const QString &directory, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The user's runtime directory ($XDG_RUNTIME_DIR, else a private one Qt makes).
    static QString defaultDirectory();

    // Holds the start lock until listen() or the channel's end, so that of two starts at once one listens and
    // the other hands over. Needs no application object.
    void lockStart();
    // Gives the address (empty: just show the window) to the running program. Needs no application object.
    Delivery handOver(const QString &address, int timeLimitMs) const;
    // Becomes the running program: replaces a stale socket and listens. Needs the application object.
    bool listen();

    QString socketPath() const;

signals:
    // A later start asked to show this address; empty asks only for the window.
    void addressReceived(const QString &address);

private:
    void take(QLocalSocket *connection);

    QString m_directory;
    std::unique_ptr<QLockFile> m_startLock;
    QLocalServer *m_server = nullptr;
};
