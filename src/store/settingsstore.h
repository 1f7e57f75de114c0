#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The per-user settings store: values by application, section and key.
class SettingsStore
{
public:
    using Entries = QList<std::pair<QString, QString>>; // (key, value)

    virtual ~SettingsStore() = default;

    // The empty string when the key or the section does not exist.
    virtual QString value(const QString &application, const QString &section, const QString &key) const = 0;
    // Creates the section and the key when needed. Throws AppError when the store cannot be written.
    virtual void setValue(
        const QString &application, const QString &section, const QString &key, const QString &value)
        = 0;
    // The section's entries in the order their keys were first created; no value when the section does not
    // exist.
    virtual std::optional<Entries> allValues(const QString &application, const QString &section) const = 0;

    // Runs `change` on a store that reads the values as they are now and takes its writes, then stores what
    // it wrote in one step: no other writer comes between its reads and its writes, and a crash leaves all of
    // them or none. When `change` throws, nothing is written. A store whose every write stands alone (one in
    // memory) simply runs `change` on itself.
    virtual void update(const std::function<void(SettingsStore &current)> &change) { change(*this); }
};
