#pragma once

#include "store/filestamp.h"
#include "store/inidocument.h"
#include "store/settingsstore.h"

#include <QString>
#include <future>
#include <optional>

// The per-user settings store kept in one UTF-8 text file for every application (format: IniDocument).
//
// Reads parse the file again only when it changed on disk. Each write (a setValue, or all the writes of one
// update) locks the file (FileLock), rereads it, changes the values and replaces the file atomically once, so
// writers in several processes lose nothing. A damaged file is read as far as it makes sense; before the
// first rewrite drops what could not be understood, its bytes are kept as "<file>.bak". Anything but a
// regular file in the file's place (a FIFO, a device) is never waited on: it reads as an empty, damaged
// store, and the first rewrite moves it to "<file>.bak". Failures to read or write throw AppError. One object
// serves one thread.
class IniSettingsStore : public SettingsStore
{
public:
    explicit IniSettingsStore(QString filePath);

    // $XDG_CONFIG_HOME/tarnwick/settings.ini
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }

    // Starts reading and parsing the file on a thread of its own, so that the first use finds it read, or
    // waits only for the rest. A file that cannot be read fails the first use, as it would without this.
    void readAhead();

    QString value(const QString &application, const QString &section, const QString &key) const override;
    void setValue(const QString &application, const QString &section, const QString &key,
        const QString &value) override;
    std::optional<Entries> allValues(const QString &application, const QString &section) const override;
    void update(const std::function<void(SettingsStore &current)> &change) override;

private:
    struct Parsed
    {
        IniDocument document;
        FileStamp stamp;
    };

    const IniDocument &document() const;
    // Takes over what readAhead() has read, once it is done.
    void takeReadAhead() const;

    QString m_filePath;
    mutable IniDocument m_cached;
    mutable std::optional<FileStamp> m_cachedStamp;
    mutable std::future<Parsed> m_readAhead;
};
