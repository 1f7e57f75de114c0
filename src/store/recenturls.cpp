#include "store/recenturls.h"

#include "store/textrules.h"

namespace RecentUrls {

QString application()
{
    return QStringLiteral("Morvalen");
}

QString section()
{
    return QStringLiteral("URL History");
}

QString key(int position)
{
    return QStringLiteral("URLHistory") + QString::number(position);
}

void write(SettingsStore &store, const QString &address)
{
    if (trimSpaces(address).isEmpty())
        return;
    // One update: another program recording at the same moment waits, and a crash keeps all or nothing. The
    // store may run it later, so it keeps its own copy of the address.
    store.update([address](SettingsStore &current) {
        // Bottom up, so each value moves before its old place is overwritten.
        for (int position = Capacity - 1; position >= 1; --position) {
            const QString value = current.value(application(), section(), key(position));
            if (!value.isEmpty())
                current.setValue(application(), section(), key(position + 1), value);
        }
        current.setValue(application(), section(), key(1), address);
    });
}

} // namespace RecentUrls
