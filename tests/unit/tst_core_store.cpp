#include "core/apperror.h"
#include "filesizelimit.h"
#include "store/filelock.h"
#include "store/inidocument.h"
#include "store/inisettingsstore.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <iostream>
#include <memory>

using Entries = SettingsStore::Entries;

namespace {

// The application part of each header, written as "[App/Section]", as fileLooksAsDocumented shows.
const QString App = QStringLiteral("Morvalen");
const QString Section = QStringLiteral("URL History");
// Must be argv[1] for main to run runWriter instead of the tests.
const char *const WriterOption = "--write-keys";

// Child process: waits for a line on standard input, then writes <prefix>0 … <prefix><count - 1>.
int runWriter(const QStringList &arguments)
{
    // arguments holds the program path, the option, the file path, the key prefix and the count.
    // Any other number of arguments returns 2.
    if (arguments.size() != 5)
        return 2;
    IniSettingsStore store(arguments.at(2));
    const QString prefix = arguments.at(3);
    // toInt gives 0 for text that is not a number, so such a count writes nothing and exits 0.
    const int count = arguments.at(4).toInt();
    std::string go;
    // Blocks until the parent sends a line, so both children begin writing only after both have
    // started.
    std::getline(std::cin, go);
    try {
        // Each key is written by its own setValue call, so the two processes' writes interleave
        // key by key, and the value equals the key for the parent's check.
        for (int k = 0; k < count; ++k)
            store.setValue(
                App, QStringLiteral("Shared"), prefix + QString::number(k), prefix + QString::number(k));
    } catch (const AppError &error) {
        // The parent forwards this stderr, and exit code 1 fails its exitCode check.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void textFormRoundTripsEveryString_data();
    void textFormRoundTripsEveryString();
    void fileLooksAsDocumented();
    void damagedFileIsReadAsFarAsItMakesSense_data();
    void damagedFileIsReadAsFarAsItMakesSense();
    void rewriteOfDamagedFileKeepsItsBytes_data();
    void rewriteOfDamagedFileKeepsItsBytes();
    void largeFileIsReadWhole();

    void missingKeyIsEmptyAndMissingSectionIsNothing();
    void creationOrderSurvivesANewReader();
    void seesWritesOfAnotherStoreObject();
    void sectionsOfApplicationsStaySeparate();
    void unreadableFileIsAnError();
    void writeCreatesTheFolder();
    void defaultPathIsUnderTheConfigFolder();
    void concurrentWritersLoseNothing();
    void updateWritesOnceAtTheEnd();
    void failedUpdateWritesNothing();
    void failedWriteLeavesTheFileAsItWas();
    void readAheadServesTheFirstUse();
    void aFifoReadsAsDamageAndMovesAside();
    void readOnlyFileIsNotReplaced();

private:
    // The "config" folder does not exist at first, so writes must create it and reads meet a
    // missing folder.
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("config/settings.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test slot. Replacing m_dir destroys the previous QTemporaryDir, which removes
// its directory.
void TestStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStore::textFormRoundTripsEveryString_data()
{
    // Each text becomes the application, section, key and value at once, so every place that needs
    // escaping is exercised.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("http://example.org/a?b=c");
    QTest::newRow("equals signs") << QStringLiteral("=a==b=");
    QTest::newRow("leading and trailing spaces") << QStringLiteral("  spaced  ");
    QTest::newRow("only spaces") << QStringLiteral("   ");
    // Mixed line ends must survive as text rather than break the entry into lines.
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\r");
    QTest::newRow("brackets") << QStringLiteral("[Morvalen/URL History]");
    QTest::newRow("slashes") << QStringLiteral("a/b]/c");
    QTest::newRow("backslashes") << QStringLiteral("C:\\dir\\n\\\\");
    QTest::newRow("escape look-alike") << QStringLiteral("\\u0041 \\x");
    QTest::newRow("controls and tab") << QString::fromUtf16(u"\u0000\u0001\t\u007f\u001b");
    QTest::newRow("comment marks") << QStringLiteral("; # not a comment");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße € 日本 😀");
    QTest::newRow("byte order mark") << QString::fromUtf16(u"\ufeffx");
    // UTF-8 has no encoding for lone surrogates, so this row passes only if the text form carries
    // them some other way.
    QTest::newRow("lone surrogates") << QString(QChar(0xd800)) + QChar(0xdfff) + QChar(u'x') + QChar(0xdc00);
}

void TestStore::textFormRoundTripsEveryString()
{
    QFETCH(QString, text);
    IniDocument document;
    document.setValue(text, text, text, text);
    // The "after" entry follows the tested one, so a text that ends in a backslash or a line break
    // must not swallow the next line.
    document.setValue(QStringLiteral("app"), QStringLiteral("sec"), text, text);
    document.setValue(QStringLiteral("app"), QStringLiteral("sec"), QStringLiteral("after"), text);
    const IniDocument reread = IniDocument::parse(document.serialise());
    // A round trip of clean output must not count as damage, and the sections must match entry for
    // entry, order included.
    QVERIFY(!reread.isDamaged());
    QCOMPARE(reread.sections(), document.sections());
}

void TestStore::fileLooksAsDocumented()
{
    IniDocument document;
    document.setValue(App, Section, QStringLiteral("URLHistory1"), QStringLiteral(" http://a/?x=1"));
    document.setValue(App, Section, QStringLiteral("URLHistory2"), QStringLiteral("two\nlines"));
    document.setValue(
        QStringLiteral("Other/App"), QStringLiteral("[odd]"), QStringLiteral("[k=ey"), QStringLiteral("\\"));
    // The leading space of the value is kept, the line break is written as \n, and '/' and ']' in
    // header names are escaped. In the key, '[' and '=' are escaped, the lone backslash value is
    // doubled, and a blank line separates the two sections.
    QCOMPARE(document.serialise(),
        QByteArray("[Morvalen/URL History]\n"
                   "URLHistory1= http://a/?x=1\n"
                   "URLHistory2=two\\nlines\n"
                   "\n"
                   "[Other\\/App/[odd\\]]\n"
                   "\\[k\\=ey=\\\\\n"));
}

void TestStore::damagedFileIsReadAsFarAsItMakesSense_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<Entries>("entries"); // of [Morvalen/<section>]
    QTest::addColumn<bool>("damaged");

    const Entries ab {{"a", "1"}, {"b", "2"}};
    QTest::newRow("clean") << QByteArray("[Morvalen/S]\na=1\nb=2\n") << "S" << ab << false;
    QTest::newRow("Windows line ends") << QByteArray("[Morvalen/S]\r\na=1\r\nb=2\r\n") << "S" << ab << false;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[Morvalen/S]\na=1\nb=2") << "S" << ab
                                     << false;
    // The trailing "c" has no '=', which is damage, but a=1 and b=2 are kept.
    QTest::newRow("truncated last line") << QByteArray("[Morvalen/S]\na=1\nb=2\nc") << "S" << ab << true;
    // A cut-off value still has its '=', so c=htt reads as an entry with the value "htt" and is
    // not damage.
    QTest::newRow("truncated value") << QByteArray("[Morvalen/S]\na=1\nb=2\nc=htt") << "S"
                                     << Entries {{"a", "1"}, {"b", "2"}, {"c", "htt"}} << false;
    QTest::newRow("line without equals")
        << QByteArray("[Morvalen/S]\na=1\ngarbage\nb=2\n") << "S" << ab << true;
    QTest::newRow("entries before any section")
        << QByteArray("x=0\n[Morvalen/S]\na=1\nb=2\n") << "S" << ab << true;
    // A header without '/' is damage, and its line x=9 belongs to no section. The second
    // [Morvalen/S] continues the first, giving a and b.
    QTest::newRow("odd header hides its lines")
        << QByteArray("[Morvalen/S]\na=1\n[no separator]\nx=9\n[Morvalen/S]\nb=2\n") << "S" << ab << true;
    // After the unclosed header, b=2 no longer counts toward S.
    QTest::newRow("unclosed header") << QByteArray("[Morvalen/S]\na=1\n[Morvalen/T\nb=2\n") << "S"
                                     << Entries {{"a", "1"}} << true;
    // Text after the closing bracket rejects the header, so a=1 belongs to no section and S is
    // empty.
    QTest::newRow("text after header") << QByteArray("[Morvalen/S] x\na=1\n") << "S" << Entries {} << true;
    // Each invalid byte becomes one U+FFFD, so the two bytes give two replacement characters.
    QTest::newRow("invalid UTF-8 kept as replacement")
        << QByteArray("[Morvalen/S]\na=\xff\xfe\nb=2\n") << "S"
        << Entries {{"a", QString(2, QChar::ReplacementCharacter)}, {"b", "2"}} << true;
    QTest::newRow("broken escapes taken literally") << QByteArray("[Morvalen/S]\na=\\u12G4\nb=end\\") << "S"
                                                    << Entries {{"a", "u12G4"}, {"b", "end\\"}} << true;
    // The earlier value is lost on the next rewrite, so it counts as damage.
    QTest::newRow("repeated key keeps its place")
        << QByteArray("[Morvalen/S]\na=0\nb=2\na=1\n") << "S" << ab << true;
    // Past a few keys a section is looked up through an index, which must keep the same rules.
    QByteArray many("[Morvalen/S]\n");
    Entries manyEntries;
    for (int k = 0; k < 40; ++k) {
        many += "k" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\n";
        manyEntries.append({QStringLiteral("k%1").arg(k), QString::number(k)});
    }
    // The repeat k3=99 at the end keeps k3 at index 3 with the value "99".
    Entries lastValueOfK3 = manyEntries;
    lastValueOfK3[3].second = QStringLiteral("99");
    QTest::newRow("repeated key in a long section") << many + "k3=99\n"
                                                    << "S" << lastValueOfK3 << true;
    // Repeating k39 with the same value still counts as damage: any repeated key does.
    QTest::newRow("repeated key in a long section, last one") << many + "k39=39\n"
                                                              << "S" << manyEntries << true;
    // A section named twice, with another application's section between, merges without damage,
    // unlike a repeated key.
    QTest::newRow("repeated section merges")
        << QByteArray("[Morvalen/S]\na=1\n[Other/S]\nz=9\n[Morvalen/S]\nb=2\n") << "S" << ab << false;
    QTest::newRow("binary garbage") << QByteArrayLiteral("\x00\x01[\x02=\x03\n\xc3\x28\n]]]") << "S"
                                    << Entries {} << true;
    // The NUL byte is read as U+0000 inside the value, not as its end, and is not damage.
    QTest::newRow("NUL inside value") << QByteArrayLiteral("[Morvalen/S]\na=x\x00y\n") << "S"
                                      << Entries {{"a", QString::fromUtf16(u"x\u0000y", 3)}} << false;
    // An empty file has no sections and no damage.
    QTest::newRow("empty file") << QByteArray() << "S" << Entries {} << false;
}

void TestStore::damagedFileIsReadAsFarAsItMakesSense()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(Entries, entries);
    QFETCH(bool, damaged);

    const IniDocument document = IniDocument::parse(bytes);
    QCOMPARE(document.isDamaged(), damaged);
    const IniDocument::Section *found = document.section(App, section);
    // A missing section is a null pointer here and is compared as an empty list.
    QCOMPARE(found ? found->entries : Entries {}, entries);
    // What was understood comes back unchanged from the clean form.
    QCOMPARE(IniDocument::parse(document.serialise()), document);

    // The same bytes read through the store from disk must give the same entries. value_or turns a
    // missing section into an empty list.
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    putFile(path, bytes);
    IniSettingsStore store(path);
    QCOMPARE(store.allValues(App, section).value_or(Entries {}), entries);
}

void TestStore::rewriteOfDamagedFileKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("line without equals") << QByteArray("[Morvalen/S]\na=1\nlost line\n");
    QTest::newRow("key named twice") << QByteArray("[Morvalen/S]\na=lost\na=1\n");
}

void TestStore::rewriteOfDamagedFileKeepsItsBytes()
{
    QFETCH(QByteArray, damaged);
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    putFile(path, damaged);
    IniSettingsStore store(path);
    store.setValue(App, QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("2"));
    QCOMPARE(fileBytes(path), QByteArray("[Morvalen/S]\na=1\nb=2\n"));
    QCOMPARE(fileBytes(path + QStringLiteral(".bak")), damaged);

    // A clean file needs no copy.
    QVERIFY(QFile::remove(path + QStringLiteral(".bak")));
    store.setValue(App, QStringLiteral("S"), QStringLiteral("c"), QStringLiteral("3"));
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
}

void TestStore::missingKeyIsEmptyAndMissingSectionIsNothing()
{
    // The folder under settingsPath does not exist yet.
    IniSettingsStore store(settingsPath());
    QCOMPARE(store.value(App, Section, QStringLiteral("URLHistory1")), QString());
    // A missing key reads as an empty QString, while a missing section is nullopt, which differs
    // from a section with no entries.
    QCOMPARE(store.allValues(App, Section), std::nullopt);
    QVERIFY(!QFile::exists(settingsPath())); // reading creates nothing

    store.setValue(App, Section, QStringLiteral("URLHistory1"), QStringLiteral("http://a/"));
    QCOMPARE(store.value(App, Section, QStringLiteral("URLHistory2")), QString());
    QCOMPARE(store.value(App, QStringLiteral("Other"), QStringLiteral("URLHistory1")), QString());
    QCOMPARE(store.allValues(App, QStringLiteral("Other")), std::nullopt);
    // Lookup takes both names: the same section under another application is missing too.
    QCOMPARE(store.allValues(QStringLiteral("Other"), Section), std::nullopt);
    QCOMPARE(store.allValues(App, Section), (Entries {{"URLHistory1", "http://a/"}}));
}

void TestStore::creationOrderSurvivesANewReader()
{
    {
        IniSettingsStore store(settingsPath());
        // Created in an order that neither alphabetical nor numeric sorting gives back.
        for (const char *key : {"URLHistory1", "URLHistory2", "URLHistory10", "zeta", "alpha", "URLHistory3"})
            store.setValue(App, Section, QString::fromLatin1(key), QStringLiteral("v-") + QLatin1String(key));
        // Changing an existing key keeps its place, so URLHistory1 stays first with the new value.
        store.setValue(App, Section, QStringLiteral("URLHistory1"), QStringLiteral("changed"));
    }
    IniSettingsStore reader(settingsPath());
    const Entries expected {{"URLHistory1", "changed"}, {"URLHistory2", "v-URLHistory2"},
        {"URLHistory10", "v-URLHistory10"}, {"zeta", "v-zeta"}, {"alpha", "v-alpha"},
        {"URLHistory3", "v-URLHistory3"}};
    QCOMPARE(reader.allValues(App, Section), expected);
}

// Two objects on one path, each of which must see the other's latest write.
void TestStore::seesWritesOfAnotherStoreObject()
{
    IniSettingsStore first(settingsPath());
    IniSettingsStore second(settingsPath());
    first.setValue(App, Section, QStringLiteral("k"), QStringLiteral("1"));
    QCOMPARE(second.value(App, Section, QStringLiteral("k")), QStringLiteral("1"));
    second.setValue(App, Section, QStringLiteral("k"), QStringLiteral("2"));
    QCOMPARE(first.value(App, Section, QStringLiteral("k")), QStringLiteral("2"));
    first.setValue(App, Section, QStringLiteral("l"), QStringLiteral("3"));
    QCOMPARE(second.allValues(App, Section), (Entries {{"k", "2"}, {"l", "3"}}));

    // A change in place with the same size is seen too.
    putFile(settingsPath(), "[Morvalen/URL History]\nk=7\nl=8\n");
    // The new bytes have the same length as the old ones, so noticing the change takes more than a
    // size check.
    QCOMPARE(first.value(App, Section, QStringLiteral("k")), QStringLiteral("7"));
    QVERIFY(QFile::remove(settingsPath()));
    // Once the file is gone, the section reads as nullopt instead of the last entries seen.
    QCOMPARE(first.allValues(App, Section), std::nullopt);
}

void TestStore::sectionsOfApplicationsStaySeparate()
{
    IniSettingsStore store(settingsPath());
    store.setValue(App, Section, QStringLiteral("k"), QStringLiteral("mine"));
    store.setValue(QStringLiteral("Other"), Section, QStringLiteral("k"), QStringLiteral("theirs"));
    // Section names compare with case, so "url history" is a separate section from Section.
    store.setValue(App, QStringLiteral("url history"), QStringLiteral("k"), QStringLiteral("case differs"));
    QCOMPARE(store.value(App, Section, QStringLiteral("k")), QStringLiteral("mine"));
    QCOMPARE(store.value(QStringLiteral("Other"), Section, QStringLiteral("k")), QStringLiteral("theirs"));
    QCOMPARE(
        store.value(App, QStringLiteral("url history"), QStringLiteral("k")), QStringLiteral("case differs"));
}

void TestStore::unreadableFileIsAnError()
{
    // A folder where the file should be cannot be read by anybody, root included.
    QVERIFY(QDir().mkpath(settingsPath()));
    IniSettingsStore store(settingsPath());
    // A path that exists but cannot be read makes reads throw, unlike a missing file, which reads
    // as empty.
    QVERIFY_THROWS_EXCEPTION(AppError, store.value(App, Section, QStringLiteral("k")));
    QVERIFY_THROWS_EXCEPTION(AppError, store.allValues(App, Section));
    try {
        store.setValue(App, Section, QStringLiteral("k"), QStringLiteral("v"));
        QFAIL("writing over a folder should fail");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
        // The description must name the path, so the user can tell which file failed.
        QVERIFY2(error.description().contains(settingsPath()), qPrintable(error.description()));
    }
    // The failed write leaves the folder in place.
    QVERIFY(QFileInfo(settingsPath()).isDir());
}

void TestStore::writeCreatesTheFolder()
{
    // The write creates all three missing folder levels.
    const QString path = m_dir->filePath(QStringLiteral("a/b/c/settings.ini"));
    IniSettingsStore store(path);
    store.setValue(App, Section, QStringLiteral("k"), QStringLiteral("v"));
    QCOMPARE(fileBytes(path), QByteArray("[Morvalen/URL History]\nk=v\n"));
}

void TestStore::defaultPathIsUnderTheConfigFolder()
{
    // Saves XDG_CONFIG_HOME and restores it right after the call, so only defaultFilePath sees the
    // test directory.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    const QString path = IniSettingsStore::defaultFilePath();
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(path, m_dir->path() + QStringLiteral("/tarnwick/settings.ini"));
}

void TestStore::concurrentWritersLoseNothing()
{
    // Two writers of 150 keys each, so 300 keys are expected.
    constexpr int KeysPerWriter = 150;
    const QStringList prefixes {QStringLiteral("first-"), QStringLiteral("second-")};
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &prefix : prefixes) {
        auto writer = std::make_unique<QProcess>();
        // The children's stderr goes to this test's stderr, so runWriter's error text is shown.
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same executable with WriterOption, so its main runs runWriter.
        writer->start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(WriterOption), settingsPath(), prefix, QString::number(KeysPerWriter)});
        QVERIFY(writer->waitForStarted());
        writers.push_back(std::move(writer));
    }
    for (auto &writer : writers) // both start writing at once
        writer->write("go\n");
    for (auto &writer : writers)
        QVERIFY(writer->waitForBytesWritten());
    for (auto &writer : writers) {
        // Allows each writer up to 120000 ms, that is two minutes.
        QVERIFY(writer->waitForFinished(120000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }

    const std::optional<Entries> entries
        = IniSettingsStore(settingsPath()).allValues(App, QStringLiteral("Shared"));
    QVERIFY(entries);
    // Nothing is lost: all 300 keys are in the file.
    QCOMPARE(entries->size(), prefixes.size() * KeysPerWriter);
    for (const QString &prefix : prefixes) {
        QStringList written; // each writer's keys keep its own order
        for (const auto &[key, value] : *entries) {
            // Every value equals its key, as runWriter wrote it.
            QCOMPARE(value, key);
            if (key.startsWith(prefix))
                written.append(key);
        }
        QCOMPARE(written.size(), KeysPerWriter);
        for (int k = 0; k < KeysPerWriter; ++k)
            QCOMPARE(written.at(k), prefix + QString::number(k));
    }
    // No lock file remains once both writers have finished.
    QVERIFY(!QFile::exists(FileLock::lockFilePath(settingsPath())));
}

void TestStore::largeFileIsReadWhole()
{
    // Every key is compared with the ones before it only through an index, so a file of some megabytes is
    // read in moments; comparing each with all earlier keys would take many minutes here.
    constexpr int Keys = 400000;
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    QByteArray bytes("[Morvalen/Big]\n");
    bytes.reserve(Keys * 48);
    for (int k = 0; k < Keys; ++k)
        bytes.append("key")
            .append(QByteArray::number(k))
            .append("=http://example.org/")
            .append(QByteArray::number(k))
            .append('\n');
    putFile(path, bytes);

    IniSettingsStore store(path);
    const std::optional<Entries> entries = store.allValues(App, QStringLiteral("Big"));
    QVERIFY(entries);
    QCOMPARE(entries->size(), Keys);
    for (int k : {0, 1, Keys / 2, Keys - 1}) {
        QCOMPARE(entries->at(k).first, QStringLiteral("key%1").arg(k));
        QCOMPARE(entries->at(k).second, QStringLiteral("http://example.org/%1").arg(k));
    }
    // A write after a read of this size keeps every key and adds "last" after them.
    store.setValue(App, QStringLiteral("Big"), QStringLiteral("last"), QStringLiteral("added"));
    const std::optional<Entries> after = IniSettingsStore(path).allValues(App, QStringLiteral("Big"));
    QVERIFY(after);
    QCOMPARE(after->size(), Keys + 1);
    QCOMPARE(after->at(7).second, QStringLiteral("http://example.org/7"));
    QCOMPARE(after->last(), (std::pair<QString, QString>("last", "added")));
}

void TestStore::updateWritesOnceAtTheEnd()
{
    IniSettingsStore store(settingsPath());
    store.setValue(App, Section, QStringLiteral("a"), QStringLiteral("1"));
    const QByteArray before = fileBytes(settingsPath());
    store.update([&](SettingsStore &current) {
        // b takes a's value before a is changed, so b is "1". Reads inside the update see its
        // pending writes.
        current.setValue(App, Section, QStringLiteral("b"), current.value(App, Section, QStringLiteral("a")));
        current.setValue(App, Section, QStringLiteral("a"), QStringLiteral("2"));
        QCOMPARE(current.value(App, Section, QStringLiteral("a")), QStringLiteral("2"));
        QCOMPARE(current.allValues(App, Section), (Entries {{"a", "2"}, {"b", "1"}}));
        // Nothing reaches the file before the update ends, and other writers wait for it.
        QCOMPARE(fileBytes(settingsPath()), before);
        // A second FileLock on the path, given 0 as its second argument, throws while the update
        // runs.
        QVERIFY_THROWS_EXCEPTION(AppError, FileLock(settingsPath(), 0));
    });
    // Both changes reach the file in one write once the update returns.
    QCOMPARE(fileBytes(settingsPath()), QByteArray("[Morvalen/URL History]\na=2\nb=1\n"));
    QCOMPARE(store.allValues(App, Section), (Entries {{"a", "2"}, {"b", "1"}}));
    QVERIFY(!QFile::exists(FileLock::lockFilePath(settingsPath())));
}

void TestStore::failedUpdateWritesNothing()
{
    IniSettingsStore store(settingsPath());
    store.setValue(App, Section, QStringLiteral("a"), QStringLiteral("1"));
    const QByteArray before = fileBytes(settingsPath());
    // The function throws after a change, update passes the AppError on, and the pending change is
    // dropped.
    QVERIFY_THROWS_EXCEPTION(AppError, store.update([](SettingsStore &current) {
        current.setValue(App, Section, QStringLiteral("a"), QStringLiteral("2"));
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("halfway"));
    }));
    QCOMPARE(fileBytes(settingsPath()), before);
    // The store's own reads also revert: a is still "1".
    QCOMPARE(store.value(App, Section, QStringLiteral("a")), QStringLiteral("1"));
    store.setValue(App, Section, QStringLiteral("a"), QStringLiteral("3")); // the lock was let go
    QCOMPARE(store.value(App, Section, QStringLiteral("a")), QStringLiteral("3"));
}

void TestStore::failedWriteLeavesTheFileAsItWas()
{
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    const QByteArray damaged("[Morvalen/URL History]\nURLHistory1=http://a/\ngarbage\n");
    putFile(path, damaged);
    IniSettingsStore store(path);
    {
        // While fullDisk is in scope, writes fail as on a full disk.
        const FileSizeLimit fullDisk(0);
        try {
            store.setValue(App, Section, QStringLiteral("URLHistory2"), QStringLiteral("http://b/"));
            QFAIL("the write should fail on a full disk");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
        }
    }
    // The damaged bytes stay as they were, and no copy was made either.
    QCOMPARE(fileBytes(path), damaged);
    // Reads give the file's content, not the value of the failed write.
    QCOMPARE(store.allValues(App, Section), (Entries {{"URLHistory1", "http://a/"}}));
    // No ".bak" or temporary file is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"settings.ini"});
}

void TestStore::readAheadServesTheFirstUse()
{
    QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
    putFile(settingsPath(), "[Morvalen/URL History]\nURLHistory1=http://a/\n");
    {
        IniSettingsStore store(settingsPath());
        // readAhead starts the read before the first use, and value returns what it read.
        store.readAhead();
        QCOMPARE(store.value(App, Section, QStringLiteral("URLHistory1")), QStringLiteral("http://a/"));
    }
    {
        // A write right after is not undone by what was read ahead.
        IniSettingsStore store(settingsPath());
        store.readAhead();
        store.setValue(App, Section, QStringLiteral("URLHistory1"), QStringLiteral("http://b/"));
        QCOMPARE(store.value(App, Section, QStringLiteral("URLHistory1")), QStringLiteral("http://b/"));
    }
    {
        // A file that cannot be read fails the first use, and the next.
        QVERIFY(QFile::remove(settingsPath()));
        // A folder takes the file's place, so both the read ahead and later reads fail.
        QVERIFY(QDir().mkpath(settingsPath()));
        IniSettingsStore store(settingsPath());
        store.readAhead();
        // The read ahead's failure is not swallowed: value and then allValues each throw.
        QVERIFY_THROWS_EXCEPTION(AppError, store.value(App, Section, QStringLiteral("URLHistory1")));
        QVERIFY_THROWS_EXCEPTION(AppError, store.allValues(App, Section));
    }
}

// A FIFO in the file's place is never waited on, by the read ahead either: it reads as an empty store, and
// the first write moves it to "<file>.bak" as a damaged file's bytes are kept there.
void TestStore::aFifoReadsAsDamageAndMovesAside()
{
    QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
    makeFifo(settingsPath());
    // Starting values differ from the expected ones, so the checks below prove the lambda assigned
    // them.
    QString first = QStringLiteral("<not read>");
    std::optional<Entries> section {Entries {}};
    QString afterWrite;
    // The lambda runs under endsWithoutWaitingOnFifo, which is given the FIFO's path.
    QVERIFY(endsWithoutWaitingOnFifo(
        [&] {
            IniSettingsStore store(settingsPath());
            store.readAhead();
            first = store.value(App, Section, QStringLiteral("URLHistory1"));
            section = store.allValues(App, Section);
            store.setValue(App, Section, QStringLiteral("URLHistory1"), QStringLiteral("http://a/"));
            afterWrite = store.value(App, Section, QStringLiteral("URLHistory1"));
        },
        settingsPath()));
    QCOMPARE(first, QString());
    // The FIFO reads as no section at all, not as an empty one.
    QCOMPARE(section, std::nullopt);
    QCOMPARE(afterWrite, QStringLiteral("http://a/"));
    QCOMPARE(fileBytes(settingsPath()), QByteArray("[Morvalen/URL History]\nURLHistory1=http://a/\n"));
    struct stat kept
    {
    };
    const QString backup = settingsPath() + QStringLiteral(".bak");
    // The backup is itself a FIFO, so the original was moved aside rather than copied.
    QVERIFY(::stat(QFile::encodeName(backup).constData(), &kept) == 0 && S_ISFIFO(kept.st_mode));
}

// Mode 0444 is respected, by root too, where the permission bits alone would not stop the rename.
void TestStore::readOnlyFileIsNotReplaced()
{
    const QByteArray before("[Morvalen/URL History]\nURLHistory1=http://a/\n");
    QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
    putFile(settingsPath(), before);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Only the read bits stay set, for owner, group and others.
    QVERIFY(QFile::setPermissions(settingsPath(), readOnly));
    IniSettingsStore store(settingsPath());
    try {
        store.setValue(App, Section, QStringLiteral("URLHistory1"), QStringLiteral("http://b/"));
        QFAIL("a read-only file should not be written");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
        QVERIFY2(error.description().contains(settingsPath()), qPrintable(error.description()));
    }
    QCOMPARE(fileBytes(settingsPath()), before);
    // The mode is compared after withoutUserBits and must still be read-only.
    QCOMPARE(withoutUserBits(QFile::permissions(settingsPath())), readOnly);
    // The store still reads the old value, since the write failed.
    QCOMPARE(store.value(App, Section, QStringLiteral("URLHistory1")), QStringLiteral("http://a/"));
}

int main(int argc, char **argv)
{
    // The QCoreApplication must exist before QCoreApplication::arguments is read for the writer.
    QCoreApplication app(argc, argv);
    // With WriterOption first, this process acts as a child writer, and the tests do not run.
    if (argc > 1 && qstrcmp(argv[1], WriterOption) == 0)
        return runWriter(QCoreApplication::arguments());
    TestStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core_store.moc"
