#pragma once

#include "store/settingsstore.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// The settings file's contents: sections in file order, each holding its entries in file order, which is the
// order their keys were first created.
//
// Text form (UTF-8), one item a line:
//   [<application>/<section>]
//   <key>=<value>
// Backslash escapes keep every string intact: \\ \n \r \t, \uXXXX for other control characters and lone
// surrogates, and a backslash before any character that would end the field ('=' and a leading '[' in keys,
// '/' and ']' in section headers). Nothing is trimmed.
class IniDocument
{
public:
    struct Section
    {
        QString application;
        QString name;
        SettingsStore::Entries entries;
        friend bool operator==(const Section &, const Section &) = default;
    };

    // Reads as much as makes sense, in time proportional to the size: lines that cannot be understood (no
    // '=', before any section, under a header that is not of the form above) are skipped and mark the
    // document damaged; undecodable bytes become U+FFFD. A section named twice is merged into its first
    // place; a key named twice keeps its first place and its last value, and since its earlier values are
    // dropped, marks the document damaged too.
    static IniDocument parse(const QByteArray &bytes);
    // An empty document marked damaged: what a file that could not be understood at all reads as.
    static IniDocument damaged();
    QByteArray serialise() const;

    const QList<Section> &sections() const { return m_sections; }
    bool isDamaged() const { return m_damaged; }

    const Section *section(const QString &application, const QString &name) const;
    // The empty string when the section or the key does not exist.
    QString value(const QString &application, const QString &name, const QString &key) const;
    // Adds the section and the key at the end when missing. Returns false when the value was already stored.
    bool setValue(const QString &application, const QString &name, const QString &key, const QString &value);

    friend bool operator==(const IniDocument &a, const IniDocument &b)
    {
        return a.m_sections == b.m_sections;
    }

private:
    using SectionId = std::pair<QString, QString>; // (application, name)

    qsizetype indexOf(const QString &application, const QString &name) const;
    qsizetype indexOfOrNew(const QString &application, const QString &name);
    // Sets the key's value in the section at `index`; false when it was already stored. `existed` tells
    // whether the key was there before.
    bool assign(qsizetype index, const QString &key, const QString &value, bool *existed = nullptr);

    QList<Section> m_sections;
    // Where a key stands in its section's entries; -1 when it is not there.
    qsizetype placeOf(qsizetype index, const QString &key) const;

    // A section of at most this many entries is searched from the start: an index of its own would cost
    // more memory than its entries, and a file of a million small sections would take gigabytes.
    static constexpr qsizetype UnindexedEntries = 16;

    // Where each section and each key of a larger section stands, so that lookups do not walk the lists.
    QHash<SectionId, qsizetype> m_sectionIndex;
    QList<QHash<QString, qsizetype>> m_keyIndex; // one per section, key → place; empty for a small one
    bool m_damaged = false;
};
