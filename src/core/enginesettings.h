#pragma once

#include <QString>

// The engine's own settings: `$XDG_CONFIG_HOME/tarnwick/engine.ini`, section [Engine], keys HomePage and
// SearchPage.
struct EngineSettings
{
    QString homePage;
    QString searchPage;
    // Where files offered by pages are saved (key DownloadDirectory; the user's download directory by
    // default).
    QString downloadDirectory;

    static EngineSettings load();
    static EngineSettings load(const QString &filePath);
    static QString defaultFilePath();

    static QString builtInHomePage() { return QStringLiteral("qrc:/home/index.html"); }
    static QString defaultSearchPage() { return QStringLiteral("https://duckduckgo.com/"); }
};
