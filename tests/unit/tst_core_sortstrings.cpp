/*
 * Checks sortStrings, which orders a vector of QStringView through a QCollator, against
 * referenceSelectionSort applied to a QStringList. The two must give the same sequence, including
 * where items that compare equal end up, because the expected order is the one a selection sort
 * gives, not a stable one. Fixed tables cover ties and empty strings. Seeded random lists over
 * several locales and collator options then compare the two sorts item by item. Views are turned
 * back into strings only for the comparison, and one test checks that sorting moves only the views
 * and leaves the texts where they were.
 */
#include "referenceselectionsort.h"
#include "store/sortstrings.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Builds a collator for the named locale that ignores case, so "a" and "A" compare equal and the
// way the sort places ties is exercised.
QCollator caseInsensitive(const QString &localeName)
{
    QCollator collator {QLocale(localeName)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Few distinct letters, so equal values (case-only duplicates, empty strings, repeats) are frequent.
QString randomItem(QRandomGenerator &random)
{
    // The pieces include case pairs, an accented letter in both cases, a space, a dash and a
    // digit, so ties and locale-dependent orders come up often.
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
    // One item in five is empty outright, on top of items that come out empty from drawing only
    // the empty piece.
    if (random.bounded(5) == 0)
        return QString();
    QString item;
    // The upper bound of bounded is exclusive, so each item has 1 to 3 pieces.
    const int length = random.bounded(1, 4);
    for (int k = 0; k < length; ++k)
        item += pieces.at(random.bounded(int(pieces.size())));
    return item;
}

// The list sorted as the program sorts: through views of its texts.
QStringList sortedThroughViews(const QStringList &items, const QCollator &collator)
{
    // Each view points into the string data of items, which the caller keeps alive for the whole
    // call.
    std::vector<QStringView> views(items.cbegin(), items.cend());
    sortStrings(views, collator);
    QStringList sorted;
    for (const QStringView view : views)
        sorted.append(view.toString());
    return sorted;
}

// Takes the list by value so the reference sort reorders its own copy. The bounds are inclusive,
// from 0 to size − 1, so an empty list passes the range 0 to −1.
QStringList sortedByReference(QStringList items, const QCollator &collator)
{
    referenceSelectionSort(items, 0, int(items.size()) - 1, collator);
    return items;
}

} // namespace

class TestSortStrings : public QObject
{
    Q_OBJECT

private slots:
    void ordersLikeTheSelectionSort_data();
    void ordersLikeTheSelectionSort();
    void shortListsStayAsTheyAre();
    void sortsTheViewsNotTheTexts();
    void matchesTheReferenceOnRandomInput_data();
    void matchesTheReferenceOnRandomInput();
    void matchesTheReferenceOnLongInput();
    void matchesTheCollatorWithAnyOptions_data();
    void matchesTheCollatorWithAnyOptions();
};

void TestSortStrings::ordersLikeTheSelectionSort_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("sorted");
    // Each row pairs an input with the exact output of the selection sort, ties included.
    QTest::newRow("a and A are equal, the first stays first")
        << QStringList {"b", "a", "A"} << QStringList {"a", "A", "b"};
    // A stable sort would give a A B b: the swap carries "B" behind "b".
    QTest::newRow("not stable") << QStringList {"B", "a", "b", "A"} << QStringList {"a", "A", "b", "B"};
    // Both empty strings come before every non-empty one.
    QTest::newRow("empty strings first") << QStringList {"b", "", "a", ""} << QStringList {"", "", "a", "b"};
    QTest::newRow("every item takes part")
        << QStringList {"z", "c", "b", "a", "0"} << QStringList {"0", "a", "b", "c", "z"};
    QTest::newRow("an empty line as the favourites sort it")
        << QStringList {"", "c", "B", "a"} << QStringList {"", "a", "B", "c"};
}

void TestSortStrings::ordersLikeTheSelectionSort()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, sorted);
    // A fixed en_US collator keeps the expected rows independent of the user's locale.
    QCOMPARE(sortedThroughViews(items, caseInsensitive(QStringLiteral("en_US"))), sorted);
}

void TestSortStrings::shortListsStayAsTheyAre()
{
    // Empty lists, lists of one text and lists of one empty string must come back unchanged.
    for (const QStringList &items : {QStringList {}, QStringList {"c"}, QStringList {""}})
        QCOMPARE(sortedThroughViews(items, favoritesCollator()), items);
}

void TestSortStrings::sortsTheViewsNotTheTexts()
{
    const QStringList texts {"c", "b", "a"};
    std::vector<QStringView> views(texts.cbegin(), texts.cend());
    sortStrings(views, favoritesCollator());
    // texts is const, and it is compared after the sort to show that the strings themselves were
    // not reordered.
    QCOMPARE(texts, (QStringList {"c", "b", "a"}));
    // Each view still points into its own text.
    QCOMPARE(views.at(0).constData(), texts.at(2).constData());
    // After sorting, view 0 holds "a", which is texts[2], and view 2 holds "c", which is texts[0].
    QCOMPARE(views.at(1).constData(), texts.at(1).constData());
    QCOMPARE(views.at(2).constData(), texts.at(0).constData());
}

void TestSortStrings::matchesTheReferenceOnRandomInput_data()
{
    QTest::addColumn<QString>("localeName");
    // An empty name selects favoritesCollator in the test below instead of a locale.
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
    // A fixed seed makes every round reproducible, so a round reported by number can be rebuilt.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 1500; ++round) {
        QStringList items;
        // Lists have 0 to 39 items, so empty lists and lists of one item are among the rounds.
        const int count = random.bounded(0, 40);
        for (int k = 0; k < count; ++k)
            items.append(randomItem(random));
        // Every other round the list is in order but for a few items, as a favourites file usually is.
        if (round % 2 == 1 && count > 0) {
            // Sorts the list in place with the reference, then moves 0 to 3 items to random
            // places. When the count drawn is 0, the list stays fully sorted.
            referenceSelectionSort(items, 0, count - 1, collator);
            for (int moved = random.bounded(4); moved > 0; --moved)
                items.move(random.bounded(count), random.bounded(count));
        }
        // The message joins the items with '|', so empty strings show up as adjacent bars.
        QVERIFY2(sortedThroughViews(items, collator) == sortedByReference(items, collator),
            qPrintable(QStringLiteral("round %1, items [%2]").arg(round).arg(items.join(u'|'))));
    }
}

void TestSortStrings::matchesTheReferenceOnLongInput()
{
    const QCollator collator = caseInsensitive(QStringLiteral("en_US"));
    QRandomGenerator random(7);
    QStringList items;
    // A single list of 1200 items, far longer than the random rounds' 39 at most.
    for (int k = 0; k < 1200; ++k)
        items.append(randomItem(random));
    const QStringList expected = sortedByReference(items, collator);
    QCOMPARE(sortedThroughViews(items, collator), expected);

    // The sorted list with a few items added at the end, as each addition to the favourites leaves it.
    items = expected;
    // Four items are added after an already sorted list, one of them empty, so the new items must
    // move far forward.
    items << QStringLiteral("B") << QString() << QStringLiteral("a") << QStringLiteral("é");
    QCOMPARE(sortedThroughViews(items, collator), sortedByReference(items, collator));
}

void TestSortStrings::matchesTheCollatorWithAnyOptions_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("ignorePunctuation");
    // "xx_YY" is a name no locale carries, so whatever collator QLocale falls back to is compared
    // as well.
    for (const char *locale : {"C", "en_US", "de_DE", "sv_SE", "tr_TR", "ja_JP", "xx_YY"}) {
        // Each locale is tried three ways: the defaults with case ignored, case-sensitive, and
        // numeric with punctuation ignored.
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
        // Up to 29 items of 0 to 3 pieces each. A lone 0xd801 followed by a lone 0xdc28 forms the
        // same pair as the piece \U00010428, so equal texts can arise from different pieces.
        for (int k = random.bounded(0, 30); k > 0; --k) {
            QString item;
            for (int length = random.bounded(0, 4); length > 0; --length)
                item += pieces.at(random.bounded(int(pieces.size())));
            items.append(item);
        }
        // The message gives only the round, since with the fixed seed that is enough to rebuild
        // the items, which may hold NUL and lone surrogates.
        QVERIFY2(sortedThroughViews(items, collator) == sortedByReference(items, collator),
            qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

QTEST_GUILESS_MAIN(TestSortStrings)
#include "tst_core_sortstrings.moc"
