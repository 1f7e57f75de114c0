#include "store/inisettingsstore.h"

#include "core/apperror.h"
#include "store/textrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {

constexpr int LockWaitMs = 10000;

struct FileContents
{
    QByteArray bytes;
    FileStamp stamp;
};

// A missing file reads as empty; a file that exists but cannot be read is an error, never an empty store.
FileContents readSettingsFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot read the settings file %1: %2").arg(path, file.errorString()));
    }
    FileContents contents;
    // The stamp of the very file read, even if it is replaced meanwhile.
    contents.stamp = FileStamp::ofOpenFile(file.handle());
    contents.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot read the settings file %1: %2").arg(path, file.errorString()));
    }
    return contents;
}

void makeParentDirectory(const QString &path)
{
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        throw AppError(ErrorNumber::PathNotFound,
            QStringLiteral("Cannot create the folder %1 for the settings file").arg(directory));
    }
}

} // namespace

IniSettingsStore::IniSettingsStore(QString filePath) : m_filePath(std::move(filePath)) { }

QString IniSettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tarnwick/settings.ini");
}

QString IniSettingsStore::value(const QString &application, const QString &section, const QString &key) const
{
    const IniDocument::Section *found = document().section(application, section);
    if (!found)
        return {};
    for (const auto &[entryKey, entryValue] : found->entries)
        if (entryKey == key)
            return entryValue;
    return {};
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
    makeParentDirectory(m_filePath);
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        throw AppError(ErrorNumber::PathFileAccessError,
            lock.error() == QLockFile::LockFailedError
                ? QStringLiteral("The settings file %1 is in use by another program").arg(m_filePath)
                : QStringLiteral("Cannot lock the settings file %1").arg(m_filePath));
    }

    const FileContents contents = readSettingsFile(m_filePath);
    IniDocument updated = IniDocument::parse(contents.bytes);
    if (!updated.setValue(application, section, key, value)) {
        m_cached = std::move(updated);
        m_cachedStamp = contents.stamp;
        return;
    }
    if (updated.isDamaged())
        writeFileAtomically(m_filePath + QStringLiteral(".bak"), contents.bytes);
    writeFileAtomically(m_filePath, updated.serialise());
    m_cached = std::move(updated);
    m_cachedStamp = FileStamp::of(m_filePath); // still under the lock: nobody else has replaced it
}

const IniDocument &IniSettingsStore::document() const
{
    const FileStamp current = FileStamp::of(m_filePath);
    if (m_cachedStamp && *m_cachedStamp == current)
        return m_cached;
    const FileContents contents = readSettingsFile(m_filePath);
    m_cached = IniDocument::parse(contents.bytes);
    m_cachedStamp = contents.stamp;
    return m_cached;
}
