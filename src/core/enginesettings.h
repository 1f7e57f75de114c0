#pragma once

#include <QString>

// The engine's own settings: `$XDG_CONFIG_HOME/tarnwick/engine.ini`, section [Engine], keys HomePage,
// SearchPage, SearchQuery, DownloadDirectory and LinkedDocumentLimitMiB.
struct EngineSettings
{
    QString homePage;
    QString searchPage;
    // Where files offered by pages are saved (key DownloadDirectory; the user's download directory by
    // default).
    QString downloadDirectory;
    // The most bytes of a linked document that are read (key LinkedDocumentLimitMiB, whole MiB from 1 to
    // MaxLinkedDocumentLimitMiB); what comes after is not fetched.
    qint64 linkedDocumentLimit = DefaultLinkedDocumentLimitMiB * MiB;
    // Where words typed into the address box go: an address whose "%s" takes them (key SearchQuery).
    QString searchQuery {};

    // The search query, or the search page asked with "q=%s" where none with a "%s" is set.
    QString searchQueryOrDefault() const;

    static EngineSettings load();
    static EngineSettings load(const QString &filePath);
    static QString defaultFilePath();

    static constexpr qint64 MiB = 1024 * 1024;
    static constexpr qint64 DefaultLinkedDocumentLimitMiB = 64;
    // The text view holds a document as UTF-16 beside its layout: more than this would not fit a desktop.
    static constexpr qint64 MaxLinkedDocumentLimitMiB = 1024;

    static QString builtInHomePage() { return QStringLiteral("qrc:/home/index.html"); }
    static QString defaultSearchPage() { return QStringLiteral("https://duckduckgo.com/"); }
};
