#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class AppError;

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
    // memory) simply runs `change` on itself. A store may keep `change` and run it later, on another thread,
    // and more than once: it holds what it needs by value and touches nothing but `current`.
    virtual void update(const std::function<void(SettingsStore &current)> &change) { change(*this); }

    // Where a store that stores its updates after update() has returned reports one that failed then, on the
    // thread that made it; an empty function lets go of the last one given. Other stores never call it.
    virtual void setLateFailureReport(std::function<void(const AppError &)> report) { (void)report; }
};
