#pragma once

#include "store/settingsstore.h"

#include <QString>

// The recent-URL history: ten addresses in the settings store, position 1 the most recent.
namespace RecentUrls {

constexpr int Capacity = 10;

QString application(); // "Morvalen"
QString section(); // "URL History"
QString key(int position); // "URLHistory" followed by the position in decimal

// Records `address`, untrimmed, at position 1 after moving positions 9 … 1 down by one, bottom up (position
// 10's value is lost). An empty position p moves nothing, so position p + 1 keeps its old value. An address
// that is empty after trimming spaces changes nothing and reads nothing. All of it is one update of the store
// (one locked, atomic write of the settings file). Failures of the store propagate.
void write(SettingsStore &store, const QString &address);

} // namespace RecentUrls
