#pragma once

#include "store/settingsstore.h"

#include <QString>

// The recent-URL history: ten addresses in the settings store, position 1 the most recent.
namespace RecentUrls {

constexpr int Capacity = 10;

QString application(); // "Morvalen"
QString section(); // "URL History"
QString key(int position); // "URLHistory" followed by the position in decimal

// Records `address` at position 1 after moving every non-empty position down by one (position 10's value is
// lost). An address that is empty after trimming spaces changes nothing and reads nothing. An empty position
// moves nothing, so the position below it keeps its value. The address is stored untrimmed. Failures of the
// store propagate.
void write(SettingsStore &store, const QString &address);

} // namespace RecentUrls
