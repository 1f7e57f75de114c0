#pragma once

#include <QString>

// The side of a later start: finds the running program's socket and gives it an address. Plain POSIX and
// QtCore, so that a start which only hands over loads no more than that.
namespace HandOverClient {

enum class Delivery {
    Delivered, // the running program took the address
    NoneRunning, // nothing listens (or only a stale socket is left): start as usual
    NotTaken, // a program listens but did not take the address in time
};

// What a start says when a running program did not take its address.
constexpr const char *NotTakenMessage = "tarnwick: the running browser did not take the address\n";

// The user's runtime directory ($XDG_RUNTIME_DIR, else a private one Qt makes).
QString defaultDirectory();
// The running program's socket in `directory`.
QString socketPath(const QString &directory);
// Gives the address (empty: just show the window) to the program listening on `socketPath`.
Delivery deliver(const QString &socketPath, const QString &address, int timeLimitMs);

} // namespace HandOverClient
