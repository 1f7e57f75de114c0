#pragma once

#include <QDate>
#include <QString>

// How old the web engine is. The engine names the Chromium version it is built on and the one whose security
// fixes it carries; Chromium has released a stable version about every month since version 94, so the
// version number tells roughly when those fixes came out.
struct EngineAge
{
    QString chromiumVersion;
    QString securityPatchVersion;
    QDate securityPatchDate; // about when that Chromium version was released (within a few weeks)
    bool outdated = false; // the fixes are more than a year older than the program's build

    static EngineAge of(const QString &chromiumVersion, const QString &securityPatchVersion, QDate buildDate);

    // The day this program was built.
    static QDate buildDate();
    // About when the stable release of this Chromium version ("108.0.5359.94") came out; invalid when the
    // text is no version.
    static QDate chromiumReleaseDate(const QString &version);

    // One line for the terminal when the engine is outdated.
    QString warning() const;
    // The start page's lines: the versions, and the warning when there is one.
    QString versionText() const;
};
