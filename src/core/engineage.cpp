#include "core/engineage.h"

#include <QLocale>
#include <cmath>
#include <iterator>

namespace {

struct Release
{
    int major;
    QDate stable; // the stable release's day
};

// Stable releases that the other versions' days are read between. Since version 94 a new major version comes
// every four weeks or so, with a longer break at the year's end, so a straight line through versions 94 and
// 131 is up to five weeks off in winter; these points keep every version within three weeks.
const Release KnownReleases[]
    = {{80, QDate(2020, 2, 4)}, {94, QDate(2021, 9, 21)}, {108, QDate(2022, 11, 29)},
        {109, QDate(2023, 1, 10)}, {120, QDate(2023, 12, 5)}, {121, QDate(2024, 1, 23)},
        {131, QDate(2024, 11, 12)}, {132, QDate(2025, 1, 14)}, {138, QDate(2025, 6, 24)}};
// Beyond the known points: six-weekly before the first, about monthly after the last.
constexpr double DaysPerMajorBefore = 42.5;
constexpr double DaysPerMajorAfter = 31.0;

} // namespace

QDate EngineAge::chromiumReleaseDate(const QString &version)
{
    bool isNumber = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    if (!isNumber || major <= 0)
        return {};
    const Release &first = KnownReleases[0];
    if (major <= first.major)
        return first.stable.addDays(qint64(std::lround((major - first.major) * DaysPerMajorBefore)));
    for (std::size_t i = 1; i < std::size(KnownReleases); ++i) {
        const Release &before = KnownReleases[i - 1];
        const Release &after = KnownReleases[i];
        if (major <= after.major) {
            const double daysPerMajor
                = double(before.stable.daysTo(after.stable)) / (after.major - before.major);
            return before.stable.addDays(qint64(std::lround((major - before.major) * daysPerMajor)));
        }
    }
    const Release &last = KnownReleases[std::size(KnownReleases) - 1];
    return last.stable.addDays(qint64(std::lround((major - last.major) * DaysPerMajorAfter)));
}

QDate EngineAge::buildDate()
{
    // __DATE__ is "Mmm dd yyyy", the day of month padded with a space.
    return QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
}

EngineAge EngineAge::of(const QString &chromiumVersion, const QString &securityPatchVersion, QDate buildDate)
{
    EngineAge age {chromiumVersion, securityPatchVersion, chromiumReleaseDate(securityPatchVersion), false};
    age.outdated = age.securityPatchDate.isValid() && buildDate.isValid()
        && age.securityPatchDate.addYears(1) < buildDate;
    return age;
}

QString EngineAge::warning() const
{
    if (!outdated)
        return {};
    return QStringLiteral(
        "The distribution's web engine is outdated: its security fixes are those of Chromium "
        "%1, from about %2. Pages from untrusted sites are a risk.")
        .arg(securityPatchVersion, QLocale::c().toString(securityPatchDate, QStringLiteral("MMMM yyyy")));
}

QString EngineAge::versionText() const
{
    return QStringLiteral("Web engine: Chromium %1, with the security fixes of Chromium %2.")
        .arg(chromiumVersion, securityPatchVersion);
}
