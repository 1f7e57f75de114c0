#include "store/inisettingsstore.h"

#include "core/apperror.h"
#include "store/atomicfile.h"
#include "store/filelock.h"
#include "store/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct FileContents
{
    QByteArray bytes;
    FileStamp stamp;
    bool notRegular = false; // a FIFO, device or folder stands in the file's place
};

// A missing file reads as empty; a file that exists but cannot be read is an error, never an empty store.
// Anything but a regular file is never waited on nor read: it reads as an empty, damaged store.
FileContents readSettingsFile(const QString &path)
{
    const WholeFile file = WholeFile::read(path);
    switch (file.kind) {
    case WholeFile::Kind::Missing:
        return {};
    case WholeFile::Kind::NotRegular:
        return {QByteArray(), FileStamp::of(path), true};
    case WholeFile::Kind::Unreadable:
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot read the settings file %1: %2").arg(path, file.error));
    case WholeFile::Kind::Regular:
        break;
    }
    return {file.bytes, file.stamp};
}

IniDocument parseSettings(const FileContents &contents)
{
    return contents.notRegular ? IniDocument::damaged() : IniDocument::parse(contents.bytes);
}

// What stands in the file's place moves to "<file>.bak", as a damaged file's bytes are kept there.
void moveAsideToBackup(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(path + QStringLiteral(".bak"));
    if (::rename(from.constData(), to.constData()) != 0) {
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot move the settings file %1 aside: %2")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void makeParentDirectory(const QString &path)
{
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        throw AppError(ErrorNumber::PathNotFound,
            QStringLiteral("Cannot create the folder %1 for the settings file").arg(directory));
    }
}

// The file's contents in memory while an update runs: reads and writes go to the document.
class DocumentStore : public SettingsStore
{
public:
    explicit DocumentStore(IniDocument parsed) : document(std::move(parsed)) { }

    QString value(const QString &application, const QString &section, const QString &key) const override
    {
        return document.value(application, section, key);
    }
    void setValue(
        const QString &application, const QString &section, const QString &key, const QString &value) override
    {
        if (document.setValue(application, section, key, value))
            changed = true;
    }
    std::optional<Entries> allValues(const QString &application, const QString &section) const override
    {
        const IniDocument::Section *found = document.section(application, section);
        return found ? std::optional<Entries>(found->entries) : std::nullopt;
    }

    IniDocument document;
    bool changed = false;
};

} // namespace

IniSettingsStore::IniSettingsStore(QString filePath) : m_filePath(std::move(filePath)) { }

QString IniSettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tarnwick/settings.ini");
}

QString IniSettingsStore::value(const QString &application, const QString &section, const QString &key) const
{
    return document().value(application, section, key);
}

std::optional<SettingsStore::Entries> IniSettingsStore::allValues(
    const QString &application, const QString &section) const
{
    const IniDocument::Section *found = document().section(application, section);
    if (!found)
        return std::nullopt;
    return found->entries;
}

void IniSettingsStore::setValue(
    const QString &application, const QString &section, const QString &key, const QString &value)
{
    update([&](SettingsStore &current) { current.setValue(application, section, key, value); });
}

void IniSettingsStore::readAhead()
{
    if (m_readAhead.valid())
        return;
    m_readAhead = std::async(std::launch::async, [path = m_filePath] {
        const FileContents contents = readSettingsFile(path);
        return Parsed {parseSettings(contents), contents.stamp};
    });
}

void IniSettingsStore::takeReadAhead() const
{
    if (!m_readAhead.valid())
        return;
    Parsed parsed = m_readAhead.get();
    m_cached = std::move(parsed.document);
    m_cachedStamp = parsed.stamp;
}

void IniSettingsStore::update(const std::function<void(SettingsStore &current)> &change)
{
    takeReadAhead(); // so that it cannot overwrite what this update writes
    // The file is read again below: the copy kept for reads goes first, so that a large file is held in
    // memory once, not twice.
    m_cached = IniDocument();
    m_cachedStamp.reset();
    makeParentDirectory(m_filePath);
    const FileLock lock(m_filePath);
    const FileContents contents = readSettingsFile(m_filePath);
    DocumentStore current(parseSettings(contents));
    change(current);
    if (current.changed) {
        if (contents.notRegular)
            moveAsideToBackup(m_filePath);
        else if (current.document.isDamaged())
            writeFileAtomically(m_filePath + QStringLiteral(".bak"), contents.bytes);
        writeFileAtomically(m_filePath, current.document.serialise());
        m_cachedStamp = FileStamp::of(m_filePath); // still under the lock: nobody else has replaced it
    } else {
        m_cachedStamp = contents.stamp;
    }
    m_cached = std::move(current.document);
}

const IniDocument &IniSettingsStore::document() const
{
    takeReadAhead();
    const FileStamp current = FileStamp::of(m_filePath);
    if (m_cachedStamp && *m_cachedStamp == current)
        return m_cached;
    const FileContents contents = readSettingsFile(m_filePath);
    m_cached = parseSettings(contents);
    m_cachedStamp = contents.stamp;
    return m_cached;
}
