/*
 * Checks EngineAge, which turns an engine version string into an approximate release day and
 * judges whether the security fixes a build carries are more than a year older than the build. The
 * data-driven tests pass versions and build days through chromiumReleaseDate() and of(). They then
 * compare the outdated flag, versionText() and the exact warning sentence. A separate test only
 * requires the build day to be a valid day that is not in the future.
 */
#include "core/engineage.h"

#include <QTest>

class TestEngineAge : public QObject
{
    Q_OBJECT

private slots:
    void releaseDateFollowsTheMajorVersion_data();
    void releaseDateFollowsTheMajorVersion();
    void outdatedWhenTheFixesAreMoreThanAYearOlderThanTheBuild_data();
    void outdatedWhenTheFixesAreMoreThanAYearOlderThanTheBuild();
    void buildDateIsADay();
};

void TestEngineAge::releaseDateFollowsTheMajorVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QDate>("released"); // the stable release's day
    // The rows cover majors before and after the change of release pace named in the row titles,
    // and across a year's end, so each stretch of the mapping is checked.
    QTest::newRow("80, six-weekly") << "80.0.3987.87" << QDate(2020, 2, 4);
    QTest::newRow("94, the first monthly") << "94.0.4606.54" << QDate(2021, 9, 21);
    QTest::newRow("102, in Qt 6.4") << "102.0.5005.177" << QDate(2022, 5, 24);
    QTest::newRow("108, Qt 6.4's fixes") << "108.0.5359.94" << QDate(2022, 11, 29);
    QTest::newRow("118") << "118.0.5993.70" << QDate(2023, 10, 10);
    QTest::newRow("121, after the year's end") << "121.0.6167.85" << QDate(2024, 1, 23);
    QTest::newRow("122, in Qt 6.8") << "122.0.6261.171" << QDate(2024, 2, 20);
    QTest::newRow("131") << "131.0.6778.69" << QDate(2024, 11, 12);
    QTest::newRow("132, Qt 6.8's fixes") << "132.0.6834.111" << QDate(2025, 1, 14);
    QTest::newRow("134") << "134.0.6998.35" << QDate(2025, 3, 4);
    QTest::newRow("140") << "140.0.7339.80" << QDate(2025, 9, 2);
}

void TestEngineAge::releaseDateFollowsTheMajorVersion()
{
    QFETCH(QString, version);
    QFETCH(QDate, released);
    // Close enough to tell a year's age: within three weeks.
    const qint64 off = std::abs(EngineAge::chromiumReleaseDate(version).daysTo(released));
    // daysTo() gives a signed count, so abs() treats early and late estimates alike; when a row
    // fails, the message shows the error in days.
    QVERIFY2(off <= 21, qPrintable(QStringLiteral("%1 days off").arg(off)));
}

void TestEngineAge::outdatedWhenTheFixesAreMoreThanAYearOlderThanTheBuild_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QDate>("built");
    QTest::addColumn<bool>("outdated");
    QTest::addColumn<QString>("about"); // when the fixes came out, as the warning says it
    // The build's own engine is fixed at 102 below. Only the patch version, whose fixes the build
    // carries, and the build day vary: half a year after the 108 fixes is not outdated, two years
    // is.
    QTest::newRow("half a year") << "108.0.5359.94" << QDate(2023, 6, 1) << false << "";
    QTest::newRow("two years") << "108.0.5359.94" << QDate(2024, 12, 1) << true << "November 2022";
    QTest::newRow("Qt 6.8's fixes a year later")
        << "132.0.6834.111" << QDate(2026, 2, 1) << true << "January 2025";
    // An empty patch version never counts as outdated, even with a build day far in the future.
    QTest::newRow("no version") << "" << QDate(2030, 1, 1) << false << "";
}

void TestEngineAge::outdatedWhenTheFixesAreMoreThanAYearOlderThanTheBuild()
{
    QFETCH(QString, patch);
    QFETCH(QDate, built);
    QFETCH(bool, outdated);
    QFETCH(QString, about);
    // of() takes the base engine version, the patch version and the build day; versionText() must
    // name the base version whatever the patch is.
    const EngineAge age = EngineAge::of(QStringLiteral("102.0.5005.177"), patch, built);
    QCOMPARE(age.outdated, outdated);
    QVERIFY(age.versionText().contains(QStringLiteral("Chromium 102.0.5005.177")));
    if (outdated) {
        // The warning puts the patch version and the month and year of its fixes into a fixed
        // sentence; about holds that month as the data row spells it.
        QCOMPARE(age.warning(),
            QStringLiteral(
                "The distribution's web engine is outdated: its security fixes are those of Chromium "
                "%1, from about %2. Pages from untrusted sites are a risk.")
                .arg(patch, about));
    } else {
        QVERIFY(age.warning().isEmpty());
    }
}

void TestEngineAge::buildDateIsADay()
{
    QVERIFY(EngineAge::buildDate().isValid());
    // This only bounds the build day from above: it may be any valid day up to today.
    QVERIFY(EngineAge::buildDate() <= QDate::currentDate());
}

QTEST_GUILESS_MAIN(TestEngineAge)
#include "tst_core_engineage.moc"
