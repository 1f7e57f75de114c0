#pragma once

#include "store/settingsstore.h"

#include <QHash>

// The settings in memory; `failing` makes every call fail as an unreadable store does.
class MemorySettingsStore : public SettingsStore
{
public:
    QString value(const QString &application, const QString &section, const QString &key) const override;
    void setValue(const QString &application, const QString &section, const QString &key,
        const QString &value) override;
    std::optional<Entries> allValues(const QString &application, const QString &section) const override;

    bool failing = false;

private:
    QHash<QString, Entries> m_sections;
};
