// The settings store that stores its updates on a thread of its own, in order, while reads see them at once.

#include "core/apperror.h"
#include "gatedstore.h"
#include "store/inisettingsstore.h"
#include "store/queuedsettingsstore.h"
#include "store/recenturls.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Entries = SettingsStore::Entries;

namespace {

std::optional<Entries> history(const SettingsStore &store)
{
    return store.allValues(RecentUrls::application(), RecentUrls::section());
}

Entries positions(const QStringList &addresses)
{
    Entries entries;
    for (int k = 0; k < addresses.size(); ++k)
        entries.append({RecentUrls::key(k + 1), addresses.at(k)});
    return entries;
}

} // namespace

class TestQueuedStore : public QObject
{
    Q_OBJECT

private slots:
    // Recordings return before the store beneath has them, read back at once as they will be stored, and
    // are stored in the order they were made.
    void updatesNeverWaitAndKeepTheirOrder()
    {
        auto gated = std::make_unique<GatedStore>();
        GatedStore &beneath = *gated;
        beneath.setValue(RecentUrls::application(), RecentUrls::section(), RecentUrls::key(1), "http://old/");
        QueuedSettingsStore store(std::move(gated));
        QCOMPARE(history(store), positions({"http://old/"}));
        for (const char *address : {"http://a/", "http://b/", "http://c/"})
            RecentUrls::write(store, QString::fromLatin1(address));
        QCOMPARE(beneath.stored(), 0);
        QCOMPARE(history(store), positions({"http://c/", "http://b/", "http://a/", "http://old/"}));

        beneath.open();
        store.waitUntilStored();
        QVERIFY(!beneath.waitedInVain());
        QCOMPARE(beneath.stored(), 3);
        QCOMPARE(history(beneath), positions({"http://c/", "http://b/", "http://a/", "http://old/"}));
        QCOMPARE(history(store), history(beneath));
    }

    // An update the store beneath refuses is taken back from the reads and reported, on this thread, from
    // the event loop; the updates around it stand.
    void aFailedUpdateIsTakenBackAndReported()
    {
        auto gated = std::make_unique<GatedStore>();
        GatedStore &beneath = *gated;
        beneath.open();
        QueuedSettingsStore store(std::move(gated));
        QStringList reports;
        store.setLateFailureReport(
            [&](const AppError &failure) { reports.append(QString::number(failure.number())); });
        RecentUrls::write(store, "http://a/");
        store.waitUntilStored();
        beneath.close();
        beneath.setFailing(true);
        RecentUrls::write(store, "http://refused/");
        QCOMPARE(history(store), positions({"http://refused/", "http://a/"}));
        beneath.open();
        QTRY_COMPARE(reports, QStringList({QString::number(ErrorNumber::PathFileAccessError)}));
        QCOMPARE(history(store), positions({"http://a/"}));
        beneath.setFailing(false);
        RecentUrls::write(store, "http://b/");
        store.waitUntilStored();
        QCOMPARE(history(beneath), positions({"http://b/", "http://a/"}));
        QCOMPARE(reports.size(), 1);
    }

    // Over the settings file: destroying the store right after the recordings (the program ending) stores
    // every one of them, in order, whole; what another program wrote meanwhile shows after the next one.
    void theSettingsFileGetsEveryRecordingWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            QueuedSettingsStore store(std::make_unique<IniSettingsStore>(path));
            for (int k = 1; k <= 12; ++k)
                RecentUrls::write(store, QStringLiteral("http://site%1/").arg(k));
        }
        QStringList expected;
        for (int k = 12; k >= 3; --k)
            expected.append(QStringLiteral("http://site%1/").arg(k));
        QCOMPARE(history(IniSettingsStore(path)), positions(expected));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"settings.ini"});

        QueuedSettingsStore store(std::make_unique<IniSettingsStore>(path));
        QCOMPARE(history(store), positions(expected));
        IniSettingsStore(path).setValue(
            RecentUrls::application(), RecentUrls::section(), RecentUrls::key(1), "http://other/");
        RecentUrls::write(store, "http://mine/");
        store.waitUntilStored();
        expected[0] = QStringLiteral("http://other/");
        expected.prepend(QStringLiteral("http://mine/"));
        expected.removeLast();
        QCOMPARE(history(store), positions(expected));
    }
};

QTEST_GUILESS_MAIN(TestQueuedStore)
#include "tst_core_queuedstore.moc"
