#include "core/engineage.h"

#include <QLocale>
#include <cmath>

namespace {

// Stable release of Chromium 94, from when a new major version came every four weeks or so (a little more
// with the breaks at the year's end: 31 days on average up to version 131); before it, every six weeks.
constexpr int MonthlyFromMajor = 94;
const QDate MonthlyFromDate(2021, 9, 21);
constexpr double DaysPerMajorSince = 31.0;
constexpr double DaysPerMajorBefore = 42.5;

} // namespace

QDate EngineAge::chromiumReleaseDate(const QString &version)
{
    bool isNumber = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    if (!isNumber || major <= 0)
        return {};
    const int majorsAfter = major - MonthlyFromMajor;
    const double days = majorsAfter >= 0 ? majorsAfter * DaysPerMajorSince : majorsAfter * DaysPerMajorBefore;
    return MonthlyFromDate.addDays(qint64(std::lround(days)));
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
