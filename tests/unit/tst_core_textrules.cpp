#include "core/apperror.h"
#include "filesizelimit.h"
#include "store/textrules.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyId = 65534;

// True when the write fails with a path/file access error that names the path.
bool failsNamingPath(const QString &path, const QByteArray &bytes)
{
    try {
        writeFileAtomically(path, bytes);
        return false;
    } catch (const AppError &error) {
        return error.number() == ErrorNumber::PathFileAccessError && error.description().contains(path);
    }
}

} // namespace

class TestTextRules : public QObject
{
    Q_OBJECT

private slots:
    void trimSpacesRemovesCodeThirtyTwoOnly_data();
    void trimSpacesRemovesCodeThirtyTwoOnly();
    void lineBreaks_data();
    void lineBreaks();
    void systemCodePageRoundTrips();
    void atomicWriteCreatesAndReplaces();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void writeIntoMissingFolderNamesThePath();
};

void TestTextRules::trimSpacesRemovesCodeThirtyTwoOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces only") << "    "
                                 << "";
    QTest::newRow("both ends") << "  a b  "
                               << "a b";
    QTest::newRow("tab stays") << "\ta\t "
                               << "\ta\t";
    QTest::newRow("line breaks stay") << " \r\na\n "
                                      << "\r\na\n";
    QTest::newRow("no-break space stays") << QStringLiteral("\u00a0a ") << QStringLiteral("\u00a0a");
}

void TestTextRules::trimSpacesRemovesCodeThirtyTwoOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimSpaces(text), trimmed);
}

void TestTextRules::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<QString>("crLf");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("CR LF") << "a\r\nb\r\n"
                           << "a\nb\n"
                           << "a\r\nb\r\n";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\nb"
                             << "a\r\nb";
    QTest::newRow("lone LF") << "a\nb"
                             << "a\nb"
                             << "a\r\nb";
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a\n\nb"
                                         << "a\r\n\r\nb";
    QTest::newRow("CR CR LF is two breaks") << "a\r\r\nb"
                                            << "a\n\nb"
                                            << "a\r\n\r\nb";
    QTest::newRow("trailing CR") << "a\r"
                                 << "a\n"
                                 << "a\r\n";
}

void TestTextRules::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QFETCH(QString, crLf);
    QCOMPARE(normalizeLineBreaks(text), normalized);
    QCOMPARE(withCrLf(normalizeLineBreaks(text)), crLf);
}

void TestTextRules::systemCodePageRoundTrips()
{
    const QString text = QStringLiteral("http://exämple.org/ü?q=€ \u00e9\r\n");
    QCOMPARE(fromSystemCodePage(toSystemCodePage(text)), text);
    QCOMPARE(toSystemCodePage(QStringLiteral("plain ascii")), QByteArray("plain ascii"));
    QCOMPARE(fromSystemCodePage(QByteArray()), QString());
}

void TestTextRules::atomicWriteCreatesAndReplaces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file.txt"));
    writeFileAtomically(path, "first");
    QCOMPARE(fileBytes(path), QByteArray("first"));
    writeFileAtomically(path, "second, longer");
    QCOMPARE(fileBytes(path), QByteArray("second, longer"));
    writeFileAtomically(path, QByteArray());
    QCOMPARE(fileBytes(path), QByteArray());
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("file.txt")});
}

void TestTextRules::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("size");
    QTest::newRow("folder not writable") << "folder" << 256 * 1024;
    QTest::newRow("disk full in the middle") << "size" << 256 * 1024;
    // A short text is held back until the file is closed, and only then does the full disk say no.
    QTest::newRow("disk full, short text") << "size" << 100;
}

void TestTextRules::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, cause);
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Favorites.txt"));
    const QByteArray old = "old entry\r\n";
    putFile(path, old);
    const QByteArray replacement(size, 'x');

    if (cause == QLatin1String("folder")) {
        // Root writes into read-only folders, so the attempt runs as an unprivileged user then.
        const bool asRoot = geteuid() == 0;
        if (asRoot)
            QVERIFY(chown(QFile::encodeName(dir.path()).constData(), NobodyId, NobodyId) == 0);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const pid_t child = fork();
        if (child == 0) {
            if (asRoot && (setgid(NobodyId) != 0 || setuid(NobodyId) != 0))
                _exit(2);
            _exit(failsNamingPath(path, replacement) ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        FileSizeLimit limit(size > 4096 ? 4096 : 0);
        QVERIFY(failsNamingPath(path, replacement));
    }

    QCOMPARE(fileBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("Favorites.txt")});
}

void TestTextRules::writeIntoMissingFolderNamesThePath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing/file.txt"));
    try {
        writeFileAtomically(path, "x");
        QFAIL("the write should fail");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
        QVERIFY2(error.description().contains(path), qPrintable(error.description()));
    }
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_core_textrules.moc"
