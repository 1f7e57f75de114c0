#include "core/apperror.h"
#include "referenceselectionsort.h"
#include "store/sortstrings.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

namespace {

QCollator caseInsensitive(const QString &localeName)
{
    QCollator collator {QLocale(localeName)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Few distinct letters, so equal values (case-only duplicates, empty strings, repeats) are frequent.
QString randomItem(QRandomGenerator &random)
{
    static const QStringList pieces {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("A"),
        QStringLiteral("b"),
        QStringLiteral("B"),
        QStringLiteral("ä"),
        QStringLiteral("Ä"),
        QStringLiteral("z"),
        QStringLiteral(" "),
        QStringLiteral("-"),
        QStringLiteral("1"),
        QStringLiteral("é"),
    };
    if (random.bounded(5) == 0)
        return QString();
    QString item;
    const int length = random.bounded(1, 4);
    for (int k = 0; k < length; ++k)
        item += pieces.at(random.bounded(int(pieces.size())));
    return item;
}

} // namespace

class TestSortStrings : public QObject
{
    Q_OBJECT

private slots:
    void ordersLikeTheSelectionSort_data();
    void ordersLikeTheSelectionSort();
    void emptyOrReversedRangeDoesNothing();
    void rangeOutsideTheListFails();
    void matchesTheReferenceOnRandomInput_data();
    void matchesTheReferenceOnRandomInput();
    void matchesTheReferenceOnLongInput();
    void matchesTheCollatorWithAnyOptions_data();
    void matchesTheCollatorWithAnyOptions();
};

void TestSortStrings::ordersLikeTheSelectionSort_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("a and A are equal, the first stays first")
        << QStringList {"b", "a", "A"} << 0 << 2 << QStringList {"a", "A", "b"};
    // A stable sort would give a A B b: the swap carries "B" behind "b".
    QTest::newRow("not stable") << QStringList {"B", "a", "b", "A"} << 0 << 3
                                << QStringList {"a", "A", "b", "B"};
    QTest::newRow("empty strings first")
        << QStringList {"b", "", "a", ""} << 0 << 3 << QStringList {"", "", "a", "b"};
    QTest::newRow("only the range moves")
        << QStringList {"z", "c", "b", "a", "0"} << 1 << 3 << QStringList {"z", "a", "b", "c", "0"};
    QTest::newRow("one-based range as the favourites use it")
        << QStringList {"", "c", "B", "a"} << 1 << 3 << QStringList {"", "a", "B", "c"};
}

void TestSortStrings::ordersLikeTheSelectionSort()
{
    QFETCH(QStringList, items);
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(QStringList, sorted);
    sortStrings(items, lo, hi, caseInsensitive(QStringLiteral("en_US")));
    QCOMPARE(items, sorted);
}

void TestSortStrings::emptyOrReversedRangeDoesNothing()
{
    const QStringList original {"c", "b", "a"};
    for (const auto &[lo, hi] : {std::pair {1, 1}, {2, 0}, {0, -1}, {5, 3}, {-4, -7}}) {
        QStringList items = original;
        sortStrings(items, lo, hi);
        QCOMPARE(items, original);
    }
    QStringList empty;
    sortStrings(empty, 0, -1);
    QVERIFY(empty.isEmpty());
}

void TestSortStrings::rangeOutsideTheListFails()
{
    for (const auto &[lo, hi] : {std::pair {0, 3}, {-1, 2}}) {
        QStringList items {"c", "b", "a"};
        try {
            sortStrings(items, lo, hi);
            QFAIL("a range outside the list should fail");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::SubscriptOutOfRange);
        }
        QCOMPARE(items, (QStringList {"c", "b", "a"}));
    }
}

void TestSortStrings::matchesTheReferenceOnRandomInput_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::newRow("user's locale") << QString();
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("en_US") << QStringLiteral("en_US");
    QTest::newRow("de_DE") << QStringLiteral("de_DE");
    QTest::newRow("sv_SE") << QStringLiteral("sv_SE");
}

void TestSortStrings::matchesTheReferenceOnRandomInput()
{
    QFETCH(QString, localeName);
    const QCollator collator = localeName.isEmpty() ? favoritesCollator() : caseInsensitive(localeName);
    QRandomGenerator random(20240611);
    for (int round = 0; round < 1500; ++round) {
        QStringList items;
        const int count = random.bounded(0, 40);
        for (int k = 0; k < count; ++k)
            items.append(randomItem(random));
        // Every other round the list is in order but for a few items, as a favourites file usually is.
        if (round % 2 == 1 && count > 0) {
            referenceSelectionSort(items, 0, count - 1, collator);
            for (int moved = random.bounded(4); moved > 0; --moved)
                items.move(random.bounded(count), random.bounded(count));
        }
        const int lo = count == 0 ? 0 : random.bounded(count);
        const int hi = count == 0 ? -1 : random.bounded(lo > 0 ? lo - 1 : 0, count);

        QStringList expected = items;
        referenceSelectionSort(expected, lo, hi, collator);
        QStringList actual = items;
        if (localeName.isEmpty())
            sortStrings(actual, lo, hi);
        else
            sortStrings(actual, lo, hi, collator);
        QVERIFY2(actual == expected,
            qPrintable(QStringLiteral("round %1, lo %2, hi %3, items [%4]")
                           .arg(round)
                           .arg(lo)
                           .arg(hi)
                           .arg(items.join(u'|'))));
    }
}

void TestSortStrings::matchesTheReferenceOnLongInput()
{
    const QCollator collator = caseInsensitive(QStringLiteral("en_US"));
    QRandomGenerator random(7);
    QStringList items;
    for (int k = 0; k < 1200; ++k)
        items.append(randomItem(random));
    QStringList expected = items;
    referenceSelectionSort(expected, 0, int(items.size()) - 1, collator);
    QStringList actual = items;
    sortStrings(actual, 0, int(items.size()) - 1, collator);
    QCOMPARE(actual, expected);

    // The sorted list with a few items added at the end, as each addition to the favourites leaves it.
    items = expected;
    items << QStringLiteral("B") << QString() << QStringLiteral("a") << QStringLiteral("é");
    expected = items;
    referenceSelectionSort(expected, 0, int(items.size()) - 1, collator);
    sortStrings(items, 0, int(items.size()) - 1, collator);
    QCOMPARE(items, expected);
}

void TestSortStrings::matchesTheCollatorWithAnyOptions_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("ignorePunctuation");
    for (const char *locale : {"C", "en_US", "de_DE", "sv_SE", "tr_TR", "ja_JP", "xx_YY"}) {
        QTest::addRow("%s", locale) << QString::fromLatin1(locale) << false << false << false;
        QTest::addRow("%s, case-sensitive", locale) << QString::fromLatin1(locale) << true << false << false;
        QTest::addRow("%s, numeric, no punctuation", locale)
            << QString::fromLatin1(locale) << false << true << true;
    }
}

// Texts that trouble collation keys: letters whose case pairs lie outside the first plane, lone surrogates,
// characters that collate as nothing, digits, punctuation, combining marks against precomposed letters.
void TestSortStrings::matchesTheCollatorWithAnyOptions()
{
    QFETCH(QString, localeName);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, numeric);
    QFETCH(bool, ignorePunctuation);
    QCollator collator {QLocale(localeName)};
    collator.setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    collator.setIgnorePunctuation(ignorePunctuation);
    const QStringList pieces {QStringLiteral("\U00010400"), QStringLiteral("\U00010428"),
        QString(QChar(0xd801)), QString(QChar(0xdc28)), QStringLiteral("\u0001"), QStringLiteral("\u200b"),
        QStringLiteral("\u00ad"), QString(QChar(0)), QStringLiteral("i"), QStringLiteral("I"),
        QStringLiteral("\u0130"), QStringLiteral("\u0131"), QStringLiteral("e\u0301"),
        QStringLiteral("\u00e9"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("-"),
        QStringLiteral(" "), QStringLiteral("\u00df"), QStringLiteral("ss"), QStringLiteral("\u30a2"),
        QStringLiteral("\u3042")};
    QRandomGenerator random(99);
    for (int round = 0; round < 400; ++round) {
        QStringList items;
        for (int k = random.bounded(0, 30); k > 0; --k) {
            QString item;
            for (int length = random.bounded(0, 4); length > 0; --length)
                item += pieces.at(random.bounded(int(pieces.size())));
            items.append(item);
        }
        QStringList expected = items;
        referenceSelectionSort(expected, 0, int(items.size()) - 1, collator);
        sortStrings(items, 0, int(items.size()) - 1, collator);
        QVERIFY2(items == expected, qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

QTEST_GUILESS_MAIN(TestSortStrings)
#include "tst_core_sortstrings.moc"
