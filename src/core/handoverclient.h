#pragma once

#include <QString>
#include <optional>

// The side of a later start: finds the running program's socket and gives it an address. Plain POSIX and
// QtCore, so that a start which only hands over loads no more than that.
namespace HandOverClient {

enum class Delivery {
    Delivered, // the running program took the address
    NoneRunning, // nothing listens (or only a stale socket is left): start as usual
    NotTaken, // a program listens but did not take the address in time
};

// The user's runtime directory ($XDG_RUNTIME_DIR, else a private one Qt makes).
QString defaultDirectory();
// The running program's socket in `directory`.
QString socketPath(const QString &directory);
// Gives the address (empty: just show the window) to the program listening on `socketPath`.
Delivery deliver(const QString &socketPath, const QString &address, int timeLimitMs);
// What a start does after offering its address: ends with this status once a running program took it (0) or
// did not (1, said on standard error), or goes on to become the running program itself (nothing).
std::optional<int> endOfStart(Delivery delivery);

} // namespace HandOverClient
