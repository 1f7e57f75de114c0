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
    QTest::newRow("80, six-weekly") << "80.0.3987.87" << QDate(2020, 2, 4);
    QTest::newRow("94, the first monthly") << "94.0.4606.54" << QDate(2021, 9, 21);
    QTest::newRow("102, in Qt 6.4") << "102.0.5005.177" << QDate(2022, 5, 24);
    QTest::newRow("108, Qt 6.4's fixes") << "108.0.5359.94" << QDate(2022, 11, 29);
    QTest::newRow("118") << "118.0.5993.70" << QDate(2023, 10, 10);
    QTest::newRow("131") << "131.0.6778.69" << QDate(2024, 11, 12);
}

void TestEngineAge::releaseDateFollowsTheMajorVersion()
{
    QFETCH(QString, version);
    QFETCH(QDate, released);
    // Close enough to tell a year's age: within three weeks.
    const qint64 off = std::abs(EngineAge::chromiumReleaseDate(version).daysTo(released));
    QVERIFY2(off <= 21, qPrintable(QStringLiteral("%1 days off").arg(off)));
}

void TestEngineAge::outdatedWhenTheFixesAreMoreThanAYearOlderThanTheBuild_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QDate>("built");
    QTest::addColumn<bool>("outdated");
    QTest::newRow("half a year") << "108.0.5359.94" << QDate(2023, 6, 1) << false;
    QTest::newRow("two years") << "108.0.5359.94" << QDate(2024, 12, 1) << true;
    QTest::newRow("no version") << "" << QDate(2030, 1, 1) << false;
}

void TestEngineAge::outdatedWhenTheFixesAreMoreThanAYearOlderThanTheBuild()
{
    QFETCH(QString, patch);
    QFETCH(QDate, built);
    QFETCH(bool, outdated);
    const EngineAge age = EngineAge::of(QStringLiteral("102.0.5005.177"), patch, built);
    QCOMPARE(age.outdated, outdated);
    QVERIFY(age.versionText().contains(QStringLiteral("Chromium 102.0.5005.177")));
    if (outdated) {
        QCOMPARE(age.warning(),
            QStringLiteral(
                "The distribution's web engine is outdated: its security fixes are those of Chromium "
                "108.0.5359.94, from about November 2022. Pages from untrusted sites are a risk."));
    } else {
        QVERIFY(age.warning().isEmpty());
    }
}

void TestEngineAge::buildDateIsADay()
{
    QVERIFY(EngineAge::buildDate().isValid());
    QVERIFY(EngineAge::buildDate() <= QDate::currentDate());
}

QTEST_GUILESS_MAIN(TestEngineAge)
#include "tst_core_engineage.moc"
