/*
 * Tests RecentUrls, which keeps a numbered history of typed addresses in a settings store and
 * moves older addresses down one place for each new one. FakeStore keeps sections in memory and
 * counts reads, writes and update() calls. The tests use those counts to check how much store
 * traffic each recording takes and that it all happens inside one update. FakeStore can also be
 * set to throw on writes. The last test writes through IniSettingsStore to a real file and reads
 * the section back in key order.
 */
#include "core/apperror.h"
#include "store/inisettingsstore.h"
#include "store/recenturls.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using Entries = SettingsStore::Entries;
using Positions = QMap<int, QString>; // position → stored value; a missing position has no key

namespace {

// An in-memory store that counts its traffic and can be made to fail.
class FakeStore : public SettingsStore
{
public:
    // Returns an empty string for a missing key, the same as for a stored empty value, and counts
    // every lookup, misses included.
    QString value(const QString &application, const QString &section, const QString &key) const override
    {
        ++reads;
        for (const auto &[k, v] : entriesOf(application, section))
            if (k == key)
                return v;
        return {};
    }
    // Replaces a key's value in place, so keys keep the order of their first write and new keys go
    // at the end. With failWrites set, it throws before counting or storing anything.
    void setValue(
        const QString &application, const QString &section, const QString &key, const QString &value) override
    {
        if (failWrites)
            throw AppError(ErrorNumber::PathFileAccessError, QStringLiteral("store is read-only"));
        ++writes;
        Entries &entries = m_sections[{application, section}];
        for (auto &[k, v] : entries) {
            if (k == key) {
                v = value;
                return;
            }
        }
        entries.append({key, value});
    }
    // Gives nullopt only for a section never written; a written section returns its entries in
    // insertion order.
    std::optional<Entries> allValues(const QString &application, const QString &section) const override
    {
        const auto found = m_sections.find({application, section});
        if (found == m_sections.end())
            return std::nullopt;
        return found.value();
    }

    // Runs the change directly on this store, counting one update per call.
    void update(const std::function<void(SettingsStore &)> &change) override
    {
        ++updates;
        change(*this);
    }

    // Seeds the store through setValue() and then zeroes the counters, so the seeding is not
    // counted against the code under test.
    void setHistory(const Positions &positions)
    {
        for (auto it = positions.begin(); it != positions.end(); ++it)
            setValue(RecentUrls::application(), RecentUrls::section(), RecentUrls::key(it.key()), it.value());
        reads = writes = updates = 0;
    }
    // Reads positions 1 to 12 directly, without counting reads. 12 reaches past the ten places
    // kept, so any extra key written would show.
    Positions history() const
    {
        Positions positions;
        for (int p = 1; p <= 12; ++p) {
            for (const auto &[k, v] : entriesOf(RecentUrls::application(), RecentUrls::section()))
                if (k == RecentUrls::key(p))
                    positions.insert(p, v);
        }
        return positions;
    }

    // mutable because the const value() must still count.
    mutable int reads = 0;
    int writes = 0;
    int updates = 0;
    bool failWrites = false;

private:
    Entries entriesOf(const QString &application, const QString &section) const
    {
        return m_sections.value({application, section});
    }
    // Sections keyed by application and section name.
    QMap<std::pair<QString, QString>, Entries> m_sections;
};

// Maps each position from first to last to prefix plus that number, for example numbered(1, 2,
// "u") gives 1 to u1 and 2 to u2.
Positions numbered(int first, int last, const QString &prefix)
{
    Positions positions;
    for (int p = first; p <= last; ++p)
        positions.insert(p, prefix + QString::number(p));
    return positions;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void namesOfTheStoredHistory();
    void writeMovesDownAndRecords_data();
    void writeMovesDownAndRecords();
    void sameAddressTwiceStandsTwice();
    void storeFailurePropagates();
    void historyInTheSettingsFileKeepsItsOrder();
};

void TestHistory::namesOfTheStoredHistory()
{
    QCOMPARE(RecentUrls::application(), QStringLiteral("Morvalen"));
    QCOMPARE(RecentUrls::section(), QStringLiteral("URL History"));
    QCOMPARE(RecentUrls::key(1), QStringLiteral("URLHistory1"));
    QCOMPARE(RecentUrls::key(10), QStringLiteral("URLHistory10"));
}

void TestHistory::writeMovesDownAndRecords_data()
{
    QTest::addColumn<Positions>("before");
    QTest::addColumn<QString>("address");
    QTest::addColumn<Positions>("after");
    QTest::addColumn<int>("reads");
    QTest::addColumn<int>("writes");

    const QString url = QStringLiteral("http://new.example/");
    // A recording reads positions 1 to 9, 9 reads, to move each one down. It writes once per value
    // moved plus once at position 1.
    QTest::newRow("empty store") << Positions {} << url << Positions {{1, url}} << 9 << 1;
    // A blank address leaves the store untouched: no read, no write, no update.
    QTest::newRow("empty address reads nothing")
        << numbered(1, 2, "u") << "" << numbered(1, 2, "u") << 0 << 0;
    QTest::newRow("spaces only read nothing")
        << numbered(1, 2, "u") << "    " << numbered(1, 2, "u") << 0 << 0;
    // Only the blank check trims; the stored value keeps the spaces as typed.
    QTest::newRow("spaced address stored as typed")
        << Positions {{1, "old"}} << "  http://a/ " << Positions {{1, "  http://a/ "}, {2, "old"}} << 9 << 2;
    QTest::newRow("only spaces are trimmed: a tab is recorded")
        << Positions {} << "\t" << Positions {{1, "\t"}} << 9 << 1;

    Positions eleventh {{1, url}};
    for (int p = 2; p <= 10; ++p)
        eleventh.insert(p, QStringLiteral("u%1").arg(p - 1));
    // With all ten positions full, u10 at position 10 is overwritten by u9 and lost, so at most
    // ten addresses are kept.
    QTest::newRow("eleventh address drops the oldest") << numbered(1, 10, "u") << url << eleventh << 9 << 10;

    // Position 3 is empty: nothing moves into 4, so the old value of 4 stands at 4 and 5.
    const Positions gap {{1, "u1"}, {2, "u2"}, {3, ""}, {4, "u4"}, {5, "u5"}};
    const Positions gapAfter {{1, url}, {2, "u1"}, {3, "u2"}, {4, "u4"}, {5, "u4"}, {6, "u5"}};
    // Writes: the non-empty values at 1, 2, 4 and 5 move down, plus the new one at 1, giving 5.
    QTest::newRow("empty middle position") << gap << url << gapAfter << 9 << 5;
    Positions missing = gap;
    missing.remove(3);
    // A missing key reads as an empty value, so it behaves exactly like the empty position.
    QTest::newRow("missing middle position") << missing << url << gapAfter << 9 << 5;
}

void TestHistory::writeMovesDownAndRecords()
{
    QFETCH(Positions, before);
    QFETCH(QString, address);
    QFETCH(Positions, after);
    QFETCH(int, reads);
    QFETCH(int, writes);

    FakeStore store;
    store.setHistory(before);
    RecentUrls::write(store, address);
    QCOMPARE(store.history(), after);
    QCOMPARE(store.reads, reads);
    QCOMPARE(store.writes, writes);
    // All of a recording's reads and writes are one update of the store, so it is one write of its file.
    QCOMPARE(store.updates, reads > 0 ? 1 : 0);
}

void TestHistory::sameAddressTwiceStandsTwice()
{
    FakeStore store;
    RecentUrls::write(store, QStringLiteral("http://a/"));
    RecentUrls::write(store, QStringLiteral("http://a/"));
    // There is no duplicate check: the same address is recorded again at the top and the earlier
    // copy moves down.
    QCOMPARE(store.history(), (Positions {{1, "http://a/"}, {2, "http://a/"}}));
}

void TestHistory::storeFailurePropagates()
{
    FakeStore store;
    store.setHistory(numbered(1, 3, "u"));
    store.failWrites = true;
    try {
        RecentUrls::write(store, QStringLiteral("http://a/"));
        QFAIL("the store's failure should reach the caller");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
    }
    // Every write throws, so the history stays exactly as seeded.
    QCOMPARE(store.history(), numbered(1, 3, "u"));
}

void TestHistory::historyInTheSettingsFileKeepsItsOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        IniSettingsStore store(path);
        for (int n = 1; n <= 11; ++n)
            RecentUrls::write(store, QStringLiteral("http://site%1/").arg(n));
    }
    const std::optional<Entries> entries
        = IniSettingsStore(path).allValues(RecentUrls::application(), RecentUrls::section());
    QVERIFY(entries);
    // Eleven writes leave ten keys, numbered 1 to 10 in order, with the newest address first:
    // place 0 holds site11.
    QCOMPARE(entries->size(), 10);
    for (int place = 0; place < 10; ++place) {
        QCOMPARE(entries->at(place).first, RecentUrls::key(place + 1));
        QCOMPARE(entries->at(place).second, QStringLiteral("http://site%1/").arg(11 - place));
    }
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_core_history.moc"
