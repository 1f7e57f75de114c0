/*
 * Keeps settings in a hash from "application/section" to an ordered list of key and value pairs.
 * Each of the three calls first throws an AppError while `failing` is set.
 */
#include "memorysettingsstore.h"

#include "core/apperror.h"

QString MemorySettingsStore::value(
    const QString &application, const QString &section, const QString &key) const
{
    if (failing)
        throw AppError(ErrorNumber::PathFileAccessError, QStringLiteral("store unavailable"));
    // value() on a missing section returns an empty list, so an unknown section or key gives an
    // empty string.
    for (const auto &[storedKey, storedValue] : m_sections.value(application + QLatin1Char('/') + section)) {
        if (storedKey == key)
            return storedValue;
    }
    return {};
}

void MemorySettingsStore::setValue(
    const QString &application, const QString &section, const QString &key, const QString &value)
{
    if (failing)
        throw AppError(ErrorNumber::PathFileAccessError, QStringLiteral("store unavailable"));
    // operator[] creates a missing section; an existing key keeps its place and gets the new
    // value, and a new key goes to the end.
    Entries &entries = m_sections[application + QLatin1Char('/') + section];
    for (auto &[storedKey, storedValue] : entries) {
        if (storedKey == key) {
            storedValue = value;
            return;
        }
    }
    entries.append({key, value});
}

std::optional<SettingsStore::Entries> MemorySettingsStore::allValues(
    const QString &application, const QString &section) const
{
    if (failing)
        throw AppError(ErrorNumber::PathFileAccessError, QStringLiteral("store unavailable"));
    const QString name = application + QLatin1Char('/') + section;
    // A missing section gives nullopt, unlike a section that exists with no entries.
    if (!m_sections.contains(name))
        return std::nullopt;
    return m_sections.value(name);
}
