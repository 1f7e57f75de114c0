/*
 * Serves reads and writes from sections cached by (application, section), each filled through the
 * fetch function the first time any method touches it.
 */
#include "store/sectionview.h"

const std::optional<SettingsStore::Entries> &SectionView::section(const SectionId &id) const
{
    auto found = m_sections.constFind(id);
    if (found == m_sections.constEnd())
        found = m_sections.insert(id, m_fetch(id));
    return *found;
}

QString SectionView::value(const QString &application, const QString &section, const QString &key) const
{
    const std::optional<Entries> &entries = this->section({application, section});
    if (entries) {
        for (const auto &[storedKey, storedValue] : *entries)
            if (storedKey == key)
                return storedValue;
    }
    return {};
}

void SectionView::setValue(
    const QString &application, const QString &section, const QString &key, const QString &value)
{
    const SectionId id {application, section};
    // Fetched first, so that a write adds to the section's stored entries rather than to a fresh
    // list; a section that does not exist gets an empty one.
    this->section(id);
    std::optional<Entries> &entries = m_sections[id];
    if (!entries)
        entries.emplace();
    for (auto &[storedKey, storedValue] : *entries) {
        if (storedKey == key) {
            storedValue = value;
            return;
        }
    }
    // A new key goes at the end, keeping creation order; an existing key keeps its place.
    entries->append({key, value});
}

std::optional<SettingsStore::Entries> SectionView::allValues(
    const QString &application, const QString &section) const
{
    return this->section({application, section});
}
