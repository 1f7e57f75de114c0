#include "core/apperror.h"
#include "store/favoritesfile.h"
#include "store/textrules.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// What the list shows: every line that is not empty after trimming, as read.
QStringList entriesOf(const QStringList &lines)
{
    QStringList entries;
    for (const QString &line : lines)
        if (!trimSpaces(line).isEmpty())
            entries.append(line);
    return entries;
}

} // namespace

class TestFavorites : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void splitsLinesAtCrLfAndLoneCr_data();
    void splitsLinesAtCrLfAndLoneCr();
    void readsTheFileInTheSystemEncoding();
    void missingFileIsFileNotFound();
    void unreadableFileIsAccessError();
    void createIfMissingKeepsExistingBytes();
    void removalLayout_data();
    void removalLayout();
    void sortedRewrite_data();
    void sortedRewrite();
    void sortedRewriteKeepsEveryLineOfALongFile();

private:
    QString favoritesPath() const { return m_dir->filePath(QStringLiteral("Favorites.txt")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFavorites::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFavorites::splitsLinesAtCrLfAndLoneCr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList {};
    QTest::newRow("one line, no terminator") << "a" << QStringList {"a"};
    QTest::newRow("CR LF, trailing terminator") << "a\r\nb\r\n" << QStringList {"a", "b"};
    QTest::newRow("lone CR") << "a\rb" << QStringList {"a", "b"};
    QTest::newRow("trailing lone CR") << "a\r" << QStringList {"a"};
    QTest::newRow("LF only: one line holding the LFs") << "a\nb\nc\n" << QStringList {"a\nb\nc\n"};
    QTest::newRow("LF before CR LF stays") << "a\n\r\nb" << QStringList {"a\n", "b"};
    QTest::newRow("empty lines kept") << "\r\n\r\na\r\n\r\n" << QStringList {"", "", "a", ""};
    QTest::newRow("only a terminator") << "\r\n" << QStringList {""};
    QTest::newRow("removal layout") << "a\r\n\r\r\nc\r\n" << QStringList {"a", "", "", "c"};
    QTest::newRow("spaces kept") << "  a \r\n" << QStringList {"  a "};
}

void TestFavorites::splitsLinesAtCrLfAndLoneCr()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitFavoriteLines(text), lines);
}

void TestFavorites::readsTheFileInTheSystemEncoding()
{
    const QString entry = QStringLiteral("http://exämple.org/€");
    putFile(favoritesPath(), toSystemCodePage(entry) + "\r\nb");
    const FavoritesFile file(favoritesPath());
    QCOMPARE(file.path(), favoritesPath());
    QCOMPARE(file.readAll(), entry + QStringLiteral("\r\nb"));
    QCOMPARE(file.readLines(), (QStringList {entry, "b"}));
}

void TestFavorites::missingFileIsFileNotFound()
{
    const FavoritesFile file(favoritesPath());
    for (const auto &read :
        {std::function([&] { file.readAll(); }), std::function([&] { file.rewriteSorted(); })}) {
        try {
            read();
            QFAIL("reading a missing file should fail");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::FileNotFound);
            QVERIFY2(error.description().contains(favoritesPath()), qPrintable(error.description()));
        }
    }
    QVERIFY(!QFile::exists(favoritesPath()));
}

void TestFavorites::unreadableFileIsAccessError()
{
    // A folder in the file's place cannot be read, by root either.
    QVERIFY(QDir().mkpath(favoritesPath()));
    const FavoritesFile file(favoritesPath());
    try {
        file.readAll();
        QFAIL("reading a folder should fail");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
        QVERIFY2(error.description().contains(favoritesPath()), qPrintable(error.description()));
    }
    QVERIFY_THROWS_EXCEPTION(AppError, file.createIfMissing());
    QVERIFY_THROWS_EXCEPTION(AppError, file.writeRemoval({"a"}));
    QVERIFY(QFileInfo(favoritesPath()).isDir());
}

void TestFavorites::createIfMissingKeepsExistingBytes()
{
    const FavoritesFile file(favoritesPath());
    file.createIfMissing();
    QCOMPARE(fileBytes(favoritesPath()), QByteArray());
    QCOMPARE(file.readLines(), QStringList {});

    const QByteArray existing("b\r\na  \nno terminator");
    putFile(favoritesPath(), existing);
    file.createIfMissing();
    QCOMPARE(fileBytes(favoritesPath()), existing);
}

void TestFavorites::removalLayout_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("b removed from a, b, c") << QStringList {"a", "c"} << QByteArray("a\r\n\r\r\nc\r\n");
    QTest::newRow("last entry removed") << QStringList {} << QByteArray();
    QTest::newRow("one left") << QStringList {"a"} << QByteArray("a\r\n");
    QTest::newRow("untrimmed, in list order")
        << QStringList {" z ", "a", "\tm"} << QByteArray(" z \r\n\r\r\na\r\n\r\r\n\tm\r\n");
}

void TestFavorites::removalLayout()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    putFile(favoritesPath(), "old\r\n");
    const FavoritesFile file(favoritesPath());
    file.writeRemoval(entries);
    QCOMPARE(fileBytes(favoritesPath()), bytes);
    QCOMPARE(::removalLayout(entries), bytes);
    // Read back, the lone CRs give empty lines between the entries, which are no entries.
    QCOMPARE(entriesOf(file.readLines()), entries);
}

void TestFavorites::sortedRewrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("first addition") << QByteArray("http://a/") << QByteArray("http://a/\r\n");
    QTest::newRow("A added to b and c") << QByteArray("b\r\nc\r\nA") << QByteArray("A\r\nb\r\nc\r\n");
    QTest::newRow("duplicates kept") << QByteArray("b\r\na\r\nb\r\n") << QByteArray("a\r\nb\r\nb\r\n");
    QTest::newRow("case-only duplicates keep the selection order")
        << QByteArray("B\r\na\r\nb\r\nA") << QByteArray("a\r\nA\r\nb\r\nB\r\n");
    QTest::newRow("spaced lines trimmed") << QByteArray("  b \r\n a\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("tabs are not trimmed") << QByteArray("b\r\n\ta\r\n") << QByteArray("\ta\r\nb\r\n");
    QTest::newRow("empty and blank lines dropped")
        << QByteArray("\r\n\r\nb\r\n   \r\n\r\r\na") << QByteArray("a\r\nb\r\n");
    QTest::newRow("removal layout normalised") << QByteArray("c\r\n\r\r\na\r\n") << QByteArray("a\r\nc\r\n");
    QTest::newRow("LF-only file stays one entry") << QByteArray("b\na\n") << QByteArray("b\na\n\r\n");
    QTest::newRow("addition to an LF-only file")
        << QByteArray("b\na\n\r\nA") << QByteArray("A\r\nb\na\n\r\n");
    QTest::newRow("non-ASCII in the system encoding") << toSystemCodePage(QStringLiteral("über\r\nabc"))
                                                      << toSystemCodePage(QStringLiteral("abc\r\nüber\r\n"));
}

void TestFavorites::sortedRewrite()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    putFile(favoritesPath(), before);
    const FavoritesFile file(favoritesPath());
    file.rewriteSorted();
    QCOMPARE(fileBytes(favoritesPath()), after);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Favorites.txt"});
}

void TestFavorites::sortedRewriteKeepsEveryLineOfALongFile()
{
    // Beyond 32,767 lines nothing is cut: every line is read, sorted and written.
    constexpr int Count = 40000;
    QByteArray bytes;
    for (int n = Count; n >= 1; --n)
        bytes.append(QByteArray::number(n).rightJustified(6, '0')).append("\r\n\r\n");
    putFile(favoritesPath(), bytes);
    const FavoritesFile file(favoritesPath());
    file.rewriteSorted();
    const QStringList lines = file.readLines();
    QCOMPARE(lines.size(), Count);
    for (int n = 1; n <= Count; ++n)
        QCOMPARE(lines.at(n - 1), QString::number(n).rightJustified(6, u'0'));
}

QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_core_favorites.moc"
