#pragma once

#include "store/settingsstore.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// Sections of a settings store held in memory: each known section's entries in creation order, or the
// knowledge that it does not exist. A section that is not known yet is asked of `fetch` once, when first read
// or written. Lookups walk a section's entries, which suits the few entries a section of this program holds.
class SectionView : public SettingsStore
{
public:
    using SectionId = std::pair<QString, QString>; // (application, section)
    using Fetch = std::function<std::optional<Entries>(const SectionId &)>;

    explicit SectionView(Fetch fetch) : m_fetch(std::move(fetch)) { }

    QString value(const QString &application, const QString &section, const QString &key) const override;
    void setValue(const QString &application, const QString &section, const QString &key,
        const QString &value) override;
    std::optional<Entries> allValues(const QString &application, const QString &section) const override;

    bool knows(const SectionId &id) const { return m_sections.contains(id); }
    QList<SectionId> knownSections() const { return m_sections.keys(); }
    // Takes a section as it stands in the store (no value: it does not exist).
    void put(const SectionId &id, std::optional<Entries> entries)
    {
        m_sections.insert(id, std::move(entries));
    }
    // Takes every section `other` holds in place of its own; the fetch stays this view's.
    void takeSectionsOf(const SectionView &other) { m_sections = other.m_sections; }

private:
    const std::optional<Entries> &section(const SectionId &id) const;

    Fetch m_fetch;
    mutable QHash<SectionId, std::optional<Entries>> m_sections;
};
