/*
 * Keeps settings in memory by application and section, each section a list of key and value
 * entries in insertion order. One mutex guards every member, so updates on another thread can wait
 * at the gate while the test thread opens, closes or fails it. update() waits for the gate, checks
 * the failing flag, then applies the change without the lock and counts it.
 */
#pragma once

#include "core/apperror.h"
#include "store/settingsstore.h"

#include <QHash>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

// A store in memory whose updates wait at a gate until it opens (at most ten seconds, so that a store that
// waits for its updates fails the test instead of hanging it), and that can be told to fail them.
class GatedStore : public SettingsStore
{
public:
    QString value(const QString &application, const QString &section, const QString &key) const override
    {
        const std::lock_guard lock(m_mutex);
        // A missing section reads as an empty list, so an unknown key or section gives an empty
        // string.
        for (const auto &[storedKey, storedValue] : m_sections.value({application, section}))
            if (storedKey == key)
                return storedValue;
        return {};
    }
    void setValue(
        const QString &application, const QString &section, const QString &key, const QString &value) override
    {
        const std::lock_guard lock(m_mutex);
        SettingsStore::Entries &entries = m_sections[{application, section}];
        // An existing key is overwritten in its place; a new one is appended.
        for (auto &[storedKey, storedValue] : entries) {
            if (storedKey == key) {
                storedValue = value;
                return;
            }
        }
        entries.append({key, value});
    }
    std::optional<SettingsStore::Entries> allValues(
        const QString &application, const QString &section) const override
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_sections.constFind({application, section});
        // nullopt only for a section never written; one made by setValue is found.
        return found == m_sections.constEnd() ? std::nullopt : std::optional<SettingsStore::Entries>(*found);
    }
    void update(const std::function<void(SettingsStore &)> &change) override
    {
        {
            std::unique_lock lock(m_mutex);
            // After ten seconds the update goes on anyway and waitedInVain records it, so the test
            // can fail instead of hanging.
            if (!m_opened.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; }))
                m_waitedInVain = true;
            // The failure comes after the gate, so a failing update still waits for open().
            if (m_failing)
                throw AppError(ErrorNumber::PathFileAccessError, QStringLiteral("Cannot write the file"));
        }
        // The change runs outside the lock because it calls setValue and value, which take the
        // same non-recursive mutex.
        change(*this);
        const std::lock_guard lock(m_mutex);
        // Only updates whose change returned are counted.
        ++m_stored;
    }

    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        // Every waiting update is woken and goes on.
        m_opened.notify_all();
    }
    void close()
    {
        const std::lock_guard lock(m_mutex);
        // Closing holds back only updates that reach the gate afterwards.
        m_open = false;
    }
    void setFailing(bool failing)
    {
        const std::lock_guard lock(m_mutex);
        m_failing = failing;
    }
    int stored() const
    {
        const std::lock_guard lock(m_mutex);
        return m_stored;
    }
    bool waitedInVain() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waitedInVain;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    QHash<std::pair<QString, QString>, SettingsStore::Entries> m_sections;
    bool m_open = false;
    bool m_failing = false;
    bool m_waitedInVain = false;
    int m_stored = 0;
};
