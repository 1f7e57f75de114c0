/*
 * Reads the [Engine] group of engine.ini into an EngineSettings. Each text value is trimmed, and
 * an empty or out-of-range value is replaced by its default. load() without a path reads
 * defaultFilePath(). searchQueryOrDefault builds the search address from whichever of SearchQuery
 * and SearchPage is usable.
 */
#include "core/enginesettings.h"

#include <QSettings>
#include <QStandardPaths>

EngineSettings EngineSettings::load()
{
    return load(defaultFilePath());
}

EngineSettings EngineSettings::load(const QString &filePath)
{
    // A missing or unreadable file gives empty values, so every field falls back to its default.
    QSettings file(filePath, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Engine"));
    EngineSettings settings;
    settings.homePage = file.value(QStringLiteral("HomePage")).toString().trimmed();
    settings.searchPage = file.value(QStringLiteral("SearchPage")).toString().trimmed();
    settings.searchQuery = file.value(QStringLiteral("SearchQuery")).toString().trimmed();
    settings.downloadDirectory = file.value(QStringLiteral("DownloadDirectory")).toString().trimmed();
    if (settings.downloadDirectory.isEmpty())
        settings.downloadDirectory = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    bool isNumber = false;
    const qint64 limitMiB
        = file.value(QStringLiteral("LinkedDocumentLimitMiB")).toString().trimmed().toLongLong(&isNumber);
    // The limit is read as trimmed text, so "8 " is taken and gives 8 × 1048576 = 8388608 bytes.
    // Anything that is not a whole number from 1 to 1024 keeps the default of 64 MiB.
    if (isNumber && limitMiB >= 1 && limitMiB <= MaxLinkedDocumentLimitMiB)
        settings.linkedDocumentLimit = limitMiB * MiB;
    if (settings.homePage.isEmpty())
        settings.homePage = builtInHomePage();
    if (settings.searchPage.isEmpty())
        settings.searchPage = defaultSearchPage();
    return settings;
}

QString EngineSettings::searchQueryOrDefault() const
{
    // A query with no place for the words would search for nothing.
    if (searchQuery.contains(QLatin1String("%s")))
        return searchQuery;
    return searchPage
        + (searchPage.contains(QLatin1Char('?')) ? QStringLiteral("&q=%s") : QStringLiteral("?q=%s"));
}

QString EngineSettings::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tarnwick/engine.ini");
}
