/*
 * Tests FavoritesFile, which keeps favorite addresses as system-code-page text with CR LF lines,
 * along with the free functions it builds on: line splitting, entry filtering, the removal layout
 * and the sorted rewrite that add() does. init() gives each test a fresh temporary folder. Each
 * test writes the file's bytes with putFile() and checks the bytes, return values and AppError
 * numbers that follow. addedThroughTheTextPane() is an in-memory reference that a randomized test
 * compares favoritesAfterAdding() against. Further tests cover failing writes, a FIFO in the
 * file's place and a lock held elsewhere, and they check that no lock or temporary file is left
 * behind.
 */
#include "core/apperror.h"
#include "filesizelimit.h"
#include "referenceselectionsort.h"
#include "store/favoritesfile.h"
#include "store/filelock.h"
#include "store/sortstrings.h"
#include "store/textrules.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The add button's work as the window did it with the text pane as its scratch buffer: the pane keeps
// paragraphs and gives them back with CR LF, its text is saved over the file, and the sorted rewrite reads,
// trims, sorts (step by step, as the selection sort does) and writes each non-empty line followed by CR LF.
// The reference for favoritesAfterAdding(), in memory; an empty result means the address was listed.
QByteArray addedThroughTheTextPane(const QByteArray &file, const QString &address)
{
    const QString text = fromSystemCodePage(file);
    QString pane = withCrLf(normalizeLineBreaks(text));
    if (!pane.isEmpty()) {
        // The address, as given, is compared with each trimmed entry of the file's lines, so an
        // address with spaces around it never counts as listed. Entries come from the raw text,
        // where runs ending in LF only stay inside one line.
        for (const QString &entry : favoriteEntries(splitFavoriteLines(text)))
            if (address == trimSpaces(entry))
                return {};
        // Only the address going into the pane is trimmed. The pane's line breaks are rebuilt
        // after the join, which is how an LF-only file ends up as separate lines.
        pane = withCrLf(normalizeLineBreaks(pane + QStringLiteral("\r\n") + trimSpaces(address)));
    } else {
        // An empty file gives an empty pane, so the trimmed address alone becomes its text and no
        // listed check is made.
        pane = withCrLf(normalizeLineBreaks(trimSpaces(address)));
    }
    // The round trip through the system code page stands for saving the pane over the file and
    // reading it back, so the sort sees what the file would hold after the save.
    QStringList lines = splitFavoriteLines(fromSystemCodePage(toSystemCodePage(pane)));
    for (QString &line : lines)
        line = trimSpaces(line);
    // The last index passed is size minus 1, so an empty list passes 0 to -1 and nothing moves.
    // The selection order decides where case-only duplicates end up.
    referenceSelectionSort(lines, 0, int(lines.size()) - 1, favoritesCollator());
    QString rewritten;
    // Lines that trimming left empty are dropped only here, after the sort.
    for (const QString &line : lines)
        if (!line.isEmpty())
            rewritten += line + QStringLiteral("\r\n");
    return toSystemCodePage(rewritten);
}

// Few distinct pieces, so case-only duplicates, blank lines, lone CRs and LFs and spaced entries are common.
QString randomText(QRandomGenerator &random, int pieces)
{
    // The non-ASCII letter exercises the code-page round trip, and the tab checks that only spaces
    // are trimmed.
    static const QStringList alphabet {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"),
        QStringLiteral("ä"), QStringLiteral(" "), QStringLiteral("\r\n"), QStringLiteral("\r"),
        QStringLiteral("\n"), QStringLiteral("\t"), QStringLiteral("http://x/")};
    QString text;
    for (int k = 0; k < pieces; ++k)
        text += alphabet.at(random.bounded(alphabet.size()));
    return text;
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
    void addKeepsEveryLineOfALongFile();
    void addWritesTheSortedFileOnce_data();
    void addWritesTheSortedFileOnce();
    void addGivesTheBytesOfTheTextPanesWay();
    void removeTakesTheEntryFromTheFileAsItIsNow_data();
    void removeTakesTheEntryFromTheFileAsItIsNow();
    void failedWriteLeavesTheFileAsItWas_data();
    void failedWriteLeavesTheFileAsItWas();
    void aFifoIsNeverWaitedOn();
    void changesWaitForTheLockOfAnotherProgram();

private:
    // The file lives in the folder that init() makes, so m_dir must be set before this is called.
    QString favoritesPath() const { return m_dir->filePath(QStringLiteral("Favorites.txt")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFavorites::init()
{
    // This runs before every test function and every data row, so no file or permission change
    // carries over. Replacing the pointer deletes the previous folder.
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
    // A trailing terminator makes no empty last line.
    QTest::newRow("trailing lone CR") << "a\r" << QStringList {"a"};
    // Only CR LF and a lone CR end a line; an LF stays inside the line's text.
    QTest::newRow("LF only: one line holding the LFs") << "a\nb\nc\n" << QStringList {"a\nb\nc\n"};
    // An LF just before CR LF belongs to the line that the CR LF ends.
    QTest::newRow("LF before CR LF stays") << "a\n\r\nb" << QStringList {"a\n", "b"};
    QTest::newRow("empty lines kept") << "\r\n\r\na\r\n\r\n" << QStringList {"", "", "a", ""};
    QTest::newRow("only a terminator") << "\r\n" << QStringList {""};
    // The removal layout's CR followed by CR LF gives two empty lines where the removed entry
    // stood.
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
    // The entry is written in the system code page and must read back as the same text; the second
    // line has no terminator.
    putFile(favoritesPath(), toSystemCodePage(entry) + "\r\nb");
    const FavoritesFile file(favoritesPath());
    QCOMPARE(file.path(), favoritesPath());
    QCOMPARE(file.readAll(), entry + QStringLiteral("\r\nb"));
    QCOMPARE(file.readLines(), (QStringList {entry, "b"}));
}

void TestFavorites::missingFileIsFileNotFound()
{
    const FavoritesFile file(favoritesPath());
    // Both a read and an add on a missing file must fail with FileNotFound and name the path, and
    // neither may create the file.
    for (const auto &read : {std::function([&] { file.readAll(); }),
             std::function([&] { file.add(QStringLiteral("http://new.test/")); })}) {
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
    // Every operation fails with AppError on a folder, and none of them replaces the folder with a
    // file.
    QVERIFY_THROWS_EXCEPTION(AppError, file.createIfMissing());
    QVERIFY_THROWS_EXCEPTION(AppError, file.remove(QStringLiteral("a"), 0));
    QVERIFY_THROWS_EXCEPTION(AppError, file.add(QStringLiteral("a")));
    QVERIFY(QFileInfo(favoritesPath()).isDir());
}

void TestFavorites::createIfMissingKeepsExistingBytes()
{
    const FavoritesFile file(favoritesPath());
    // On a missing file, createIfMissing() makes a file of zero bytes.
    file.createIfMissing();
    QCOMPARE(fileBytes(favoritesPath()), QByteArray());
    QCOMPARE(file.readLines(), QStringList {});

    const QByteArray existing("b\r\na  \nno terminator");
    putFile(favoritesPath(), existing);
    // On an existing file it writes nothing, so mixed line ends and a missing terminator stay as
    // they are.
    file.createIfMissing();
    QCOMPARE(fileBytes(favoritesPath()), existing);
}

void TestFavorites::removalLayout_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");
    // removalLayout() writes each entry followed by CR LF, with CR CR LF between entries, and
    // nothing at all for an empty list. Entries are neither trimmed nor sorted.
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
    // The leading :: calls the free function rather than this test slot of the same name.
    QCOMPARE(::removalLayout(entries), bytes);
    putFile(favoritesPath(), bytes);
    const FavoritesFile file(favoritesPath());
    // Read back, the lone CRs give empty lines between the entries, which are no entries.
    QCOMPARE(favoriteEntries(file.readLines()), entries);
}

void TestFavorites::addKeepsEveryLineOfALongFile()
{
    // Beyond 32,767 lines nothing is cut: every line is read, sorted and written.
    constexpr int Count = 40000;
    QByteArray bytes;
    for (int n = Count; n >= 1; --n)
        bytes.append(QByteArray::number(n).rightJustified(6, '0')).append("\r\n\r\n");
    putFile(favoritesPath(), bytes);
    const FavoritesFile file(favoritesPath());
    QCOMPARE(file.add(QString::number(Count + 1).rightJustified(6, u'0')), FavoritesFile::Addition::Added);
    const QStringList lines = file.readLines();
    // Count plus one lines: all 40000 old entries and the new one, in ascending order, with no
    // empty lines left.
    QCOMPARE(lines.size(), Count + 1);
    for (int n = 1; n <= Count + 1; ++n)
        QCOMPARE(lines.at(n - 1), QString::number(n).rightJustified(6, u'0'));
}

void TestFavorites::addWritesTheSortedFileOnce_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("after"); // empty: the address is listed already

    QTest::newRow("empty file, spaced address")
        << QByteArray() << " http://x.test/ " << QByteArray("http://x.test/\r\n");
    QTest::newRow("b c + A") << QByteArray("b\r\nc\r\n") << "A" << QByteArray("A\r\nb\r\nc\r\n");
    // The listed check is exact, so an entry that differs only in case is added. In these rows,
    // lower case sorts before upper case.
    QTest::newRow("case-only difference is added")
        << QByteArray("b\r\nc\r\n") << "B" << QByteArray("b\r\nB\r\nc\r\n");
    QTest::newRow("listed exactly") << QByteArray("b\r\nc\r\n") << "b" << QByteArray();
    QTest::newRow("listed with spaces in the file") << QByteArray("  b \r\nc") << "b" << QByteArray();
    QTest::newRow("spaced copy of a listed entry")
        << QByteArray("b\r\nc\r\n") << " b" << QByteArray("b\r\nb\r\nc\r\n");
    // An empty address adds no line but still triggers the sorted rewrite: c, b becomes b, c.
    QTest::newRow("empty address") << QByteArray("c\r\nb\r\n") << "" << QByteArray("b\r\nc\r\n");
    QTest::newRow("only blank lines: nothing listed")
        << QByteArray(" \r\n\r\n") << "a" << QByteArray("a\r\n");
    // A file in the removal layout comes back compact, with the CR CR LF gaps gone.
    QTest::newRow("after a removal's layout")
        << QByteArray("a\r\n\r\r\nc\r\n") << "b" << QByteArray("a\r\nb\r\nc\r\n");
    // The list shows one entry holding the LFs; the text pane makes lines of them.
    QTest::newRow("LF-only file") << QByteArray("b\na\n") << "A" << QByteArray("a\r\nA\r\nb\r\n");
    // With LFs only, the list sees a single entry that holds the LFs, so an address holding the
    // same LFs is already listed and nothing is written.
    QTest::newRow("LF-only entry is listed as a whole") << QByteArray("b\na") << "b\na" << QByteArray();
    // The whole file is sorted again, not only the new line placed.
    QTest::newRow("duplicates in the file kept")
        << QByteArray("b\r\na\r\nb\r\n") << "c" << QByteArray("a\r\nb\r\nb\r\nc\r\n");
    // The file has B before b, yet the result is b then B, the order the selection sort leaves
    // them in.
    QTest::newRow("case-only duplicates keep the selection order")
        << QByteArray("B\r\na\r\nb") << "A" << QByteArray("a\r\nA\r\nb\r\nB\r\n");
    QTest::newRow("spaced lines trimmed")
        << QByteArray("  b \r\n a\r\n") << "c" << QByteArray("a\r\nb\r\nc\r\n");
    // Trimming takes spaces only, so the leading tab stays and sorts before the letters.
    QTest::newRow("tabs are not trimmed")
        << QByteArray("b\r\n\ta\r\n") << "c" << QByteArray("\ta\r\nb\r\nc\r\n");
    QTest::newRow("empty and blank lines dropped")
        << QByteArray("\r\n\r\nb\r\n   \r\n\r\r\n") << "a" << QByteArray("a\r\nb\r\n");
    QTest::newRow("non-ASCII in the system encoding") << toSystemCodePage(QStringLiteral("über\r\n")) << "abc"
                                                      << toSystemCodePage(QStringLiteral("abc\r\nüber\r\n"));
}

void TestFavorites::addWritesTheSortedFileOnce()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, address);
    QFETCH(QByteArray, after);
    putFile(favoritesPath(), before);
    const FavoritesFile file(favoritesPath());
    const FavoritesFile::Addition result = file.add(address);
    QCOMPARE(
        result, after.isEmpty() ? FavoritesFile::Addition::AlreadyListed : FavoritesFile::Addition::Added);
    // When the address is already listed, the file keeps its exact bytes and is not rewritten in
    // sorted form.
    QCOMPARE(fileBytes(favoritesPath()), after.isEmpty() ? before : after);
    // Neither a lock file nor a temporary file stays behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Favorites.txt"});
}

void TestFavorites::addGivesTheBytesOfTheTextPanesWay()
{
    // A fixed seed makes every run see the same 2000 cases, so a failing case can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 2000; ++round) {
        // Files of 0 to 11 pieces and addresses of 0 to 2 pieces, since bounded()'s upper limit is
        // exclusive.
        const QByteArray before = toSystemCodePage(randomText(random, random.bounded(12)));
        const QString address = randomText(random, random.bounded(3));
        const QByteArray expected = addedThroughTheTextPane(before, address);
        // favoritesAfterAdding() gives no value when the address is listed, which maps to the
        // reference's empty result here. The message percent-encodes both inputs so that control
        // characters show.
        QVERIFY2(favoritesAfterAdding(fromSystemCodePage(before), address).value_or(QByteArray()) == expected,
            qPrintable(QStringLiteral("file %1, address %2")
                           .arg(QString::fromUtf8(before.toPercentEncoding()),
                               QString::fromUtf8(address.toUtf8().toPercentEncoding()))));
    }
}

void TestFavorites::removeTakesTheEntryFromTheFileAsItIsNow_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("left");

    // The file as the list shows it: the removal's bytes of the list without the entry.
    QTest::newRow("b of a b c") << QByteArray("a\r\nb\r\nc\r\n") << "b" << 0 << QByteArray("a\r\n\r\r\nc\r\n")
                                << QStringList {"a", "c"};
    QTest::newRow("the only entry") << QByteArray("a\r\n") << "a" << 0 << QByteArray() << QStringList {};
    QTest::newRow("untrimmed and unsorted") << QByteArray("z \r\n a\r\nq") << "q" << 0
                                            << QByteArray("z \r\n\r\r\n a\r\n") << QStringList {"z ", " a"};
    // occurrence counts equal entries from zero, so 1 removes the second x and keeps the first.
    QTest::newRow("second of two equal entries")
        << QByteArray("x\r\na\r\nx\r\nb\r\n") << "x" << 1 << QByteArray("x\r\n\r\r\na\r\n\r\r\nb\r\n")
        << QStringList {"x", "a", "b"};
    // Another program changed the file since the list was filled: its change stays.
    QTest::newRow("added meanwhile: kept")
        << QByteArray("a\r\nb\r\nc\r\nd\r\n") << "b" << 0 << QByteArray("a\r\n\r\r\nc\r\n\r\r\nd\r\n")
        << QStringList {"a", "c", "d"};
    // An entry no longer in the file leaves its bytes untouched rather than rewritten in the
    // removal layout.
    QTest::newRow("removed meanwhile: nothing to do")
        << QByteArray("a\r\nc\r\n") << "b" << 0 << QByteArray("a\r\nc\r\n") << QStringList {"a", "c"};
    // With only one x left, asking for occurrence 1 still removes that x.
    QTest::newRow("one of two equal entries removed meanwhile")
        << QByteArray("x\r\na\r\n") << "x" << 1 << QByteArray("a\r\n") << QStringList {"a"};
}

void TestFavorites::removeTakesTheEntryFromTheFileAsItIsNow()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, entry);
    QFETCH(int, occurrence);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, left);
    putFile(favoritesPath(), before);
    // remove() returns the entries left after the change.
    QCOMPARE(FavoritesFile(favoritesPath()).remove(entry, occurrence), left);
    QCOMPARE(fileBytes(favoritesPath()), after);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Favorites.txt"});
}

void TestFavorites::failedWriteLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readOnly"); // else the disk is full
    for (const bool readOnly : {false, true}) {
        const char *cause = readOnly ? "read-only file" : "full disk";
        // The addition is the sorted rewrite of the file.
        QTest::addRow("add, %s", cause) << "add" << readOnly;
        QTest::addRow("remove, %s", cause) << "remove" << readOnly;
    }
}

void TestFavorites::failedWriteLeavesTheFileAsItWas()
{
    QFETCH(QString, change);
    QFETCH(bool, readOnly);
    const QByteArray before("b\r\na\r\nc\r\n");
    putFile(favoritesPath(), before);
    // Mode 0444: as root too, where the permission bits alone would not stop a write.
    const QFile::Permissions readOnlyMode = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (readOnly)
        QVERIFY(QFile::setPermissions(favoritesPath(), readOnlyMode));
    const FavoritesFile file(favoritesPath());
    {
        // FileSizeLimit caps how far a write may grow the file while the object lives. 0 makes any
        // written byte fail, as on a full disk, while the read-only rows lift the cap. The
        // enclosing scope ends the limit before the checks below.
        const FileSizeLimit fullDisk(readOnly ? RLIM_INFINITY : 0);
        try {
            if (change == QLatin1String("add"))
                file.add(QStringLiteral("http://new.test/"));
            else
                file.remove(QStringLiteral("a"), 0);
            QFAIL("the write should fail");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
            QVERIFY2(error.description().contains(favoritesPath()), qPrintable(error.description()));
        }
    }
    // Both kinds of failure must leave the original bytes, and the read-only mode must still be in
    // place.
    QCOMPARE(fileBytes(favoritesPath()), before);
    if (readOnly)
        QCOMPARE(withoutUserBits(QFile::permissions(favoritesPath())), readOnlyMode);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Favorites.txt"});
}

// A FIFO in the file's place holds nothing up: creating the file leaves it, and every read or change fails at
// once as for a file that cannot be used, without a byte read from it or written to it.
void TestFavorites::aFifoIsNeverWaitedOn()
{
    makeFifo(favoritesPath());
    const FavoritesFile file(favoritesPath());
    QVERIFY(endsWithoutWaitingOnFifo([&] { file.createIfMissing(); }, favoritesPath()));
    const std::function<void()> uses[] = {
        [&] { file.readAll(); },
        [&] { file.add(QStringLiteral("http://new.test/")); },
        [&] { file.remove(QStringLiteral("a"), 0); },
    };
    for (const auto &use : uses) {
        // The failure is caught inside the timed call, so the waiting check and the error check
        // stay separate.
        std::optional<AppError> failure;
        QVERIFY(endsWithoutWaitingOnFifo(
            [&] {
                try {
                    use();
                } catch (const AppError &error) {
                    failure = error;
                }
            },
            favoritesPath()));
        QVERIFY(failure);
        QCOMPARE(failure->number(), ErrorNumber::PathFileAccessError);
        QVERIFY2(failure->description().contains(favoritesPath()), qPrintable(failure->description()));
    }
    struct stat info
    {
    };
    // stat() confirms the path is still a FIFO and was not replaced by a regular file.
    QVERIFY(::stat(QFile::encodeName(favoritesPath()).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    // System entries are listed too, so a leftover FIFO or lock file would show.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
        QStringList {"Favorites.txt"});
}

void TestFavorites::changesWaitForTheLockOfAnotherProgram()
{
    putFile(favoritesPath(), "a\r\n");
    const FavoritesFile file(favoritesPath());
    {
        // While held is alive, a second lock given a short wait must give up with an access error
        // that names the file.
        const FileLock held(favoritesPath());
        try {
            FileLock(favoritesPath(), 50);
            QFAIL("a second lock should wait and give up");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
            QVERIFY2(error.description().contains(favoritesPath()), qPrintable(error.description()));
        }
    }
    // Let go, the lock is free again and its file is gone.
    file.add(QStringLiteral("b"));
    QCOMPARE(fileBytes(favoritesPath()), QByteArray("a\r\nb\r\n"));
    // lockFilePath() gives the side file the lock uses; it must be gone once add() has finished.
    QVERIFY(!QFile::exists(FileLock::lockFilePath(favoritesPath())));
}

QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_core_favorites.moc"
