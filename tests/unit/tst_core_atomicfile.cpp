/*
 * Tests the atomic file writer and `UnnamedFile`, each case in its own `QTemporaryDir`.
 * `writeFileAtomically` must replace a file's content whole. When it fails it must keep the old
 * bytes, leave no stray file, and throw an `AppError` of `PathFileAccessError` whose text names
 * the path. `UnnamedFile` holds its content in a hidden ".part" file until `takeName` gives it a
 * name nothing has yet, and removes that file if it is never named. Failures are forced with an
 * owner-only read-only folder, a `FileSizeLimit`, or folders that do not exist.
 */
#include "core/apperror.h"
#include "filesizelimit.h"
#include "store/atomicfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Used for both user and group: the folder is handed to this id, and a child running as root
// switches to it before writing.
constexpr uid_t NobodyId = 65534;

// True when the write fails with a path/file access error that names the path.
bool failsNamingPath(const QString &path, const QByteArray &bytes)
{
    // Returns false both when the write succeeds and when it throws an `AppError` of another
    // number or text. Exceptions of other types are not caught here.
    try {
        writeFileAtomically(path, bytes);
        return false;
    } catch (const AppError &error) {
        return error.number() == ErrorNumber::PathFileAccessError && error.description().contains(path);
    }
}

QStringList everythingIn(const QString &directory)
{
    // Takes in hidden and system entries too, so a leftover temporary file shows up in the tests'
    // comparisons.
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    // Replacing a file.
    void atomicWriteCreatesAndReplaces();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void writeIntoMissingFolderNamesThePath();
    // A new file under a name nothing has yet.
    void unnamedFileTakesOnlyAFreeName();
    void unnamedFileLeavesNothingWithoutAName();
    void unnamedFileFailureNamesTheShownFile_data();
    void unnamedFileFailureNamesTheShownFile();
};

// The content grows, then shrinks to nothing, so a write that overlaid or appended instead of
// replacing would leave extra bytes. The listing at the end shows no hidden temporary file is left
// behind.
void TestAtomicFile::atomicWriteCreatesAndReplaces()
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

void TestAtomicFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("size");
    QTest::newRow("folder not writable") << "folder" << 256 * 1024;
    QTest::newRow("disk full in the middle") << "size" << 256 * 1024;
    // A short text is held back until the file is closed, and only then does the full disk say no.
    QTest::newRow("disk full, short text") << "size" << 100;
}

void TestAtomicFile::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, cause);
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Favorites.txt"));
    const QByteArray old = "old entry\r\n";
    putFile(path, old);
    const QByteArray replacement(size, 'x');

    // Without write permission on the folder, the writer cannot create its temporary file beside
    // the target.
    if (cause == QLatin1String("folder")) {
        // Root writes into read-only folders, so the attempt runs as an unprivileged user then.
        const bool asRoot = geteuid() == 0;
        // After dropping to the unprivileged id, the child must still own the folder, so that the
        // owner-only permission bits apply to it.
        if (asRoot)
            QVERIFY(chown(QFile::encodeName(dir.path()).constData(), NobodyId, NobodyId) == 0);
        // Read and search only: the old file stays reachable, but no entry can be created.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Forking confines the change of ids to the child, so the parent keeps the rights it needs
        // to restore the folder for cleanup.
        const pid_t child = fork();
        if (child == 0) {
            // The result travels back as the exit status, because QTest macros cannot report from
            // the child. Status 2 means the ids could not be dropped, 1 means the write did not
            // fail as required, and 0 means it did.
            if (asRoot && (setgid(NobodyId) != 0 || setuid(NobodyId) != 0))
                _exit(2);
            _exit(failsNamingPath(path, replacement) ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Restored before any check, so an early return from a failed check still leaves the
        // folder removable.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        // For 262144 bytes the limit is 4096, so the write stops partway. For 100 bytes the limit
        // is 0, so no byte fits at all. The limit lasts until this block ends.
        FileSizeLimit limit(size > 4096 ? 4096 : 0);
        QVERIFY(failsNamingPath(path, replacement));
    }

    // Every row ends with the old bytes unchanged and the original file as the only entry.
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("Favorites.txt")});
}

void TestAtomicFile::writeIntoMissingFolderNamesThePath()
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
    // The failed write must not create the missing folder or the file.
    QVERIFY(!QFile::exists(path));
}

void TestAtomicFile::unnamedFileTakesOnlyAFreeName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    putFile(folder.filePath(QStringLiteral("taken.txt")), "kept");
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    // A symbolic link to a name that does not exist, so it dangles.
    QVERIFY(QFile::link(elsewhere, folder.filePath(QStringLiteral("dangling.txt"))));

    UnnamedFile file(dir.path(), "new content", QStringLiteral("shown.txt"));
    // A taken name is reported as a result, not thrown, and the same object can then try another
    // name.
    QCOMPARE(file.takeName(folder.filePath(QStringLiteral("taken.txt"))), UnnamedFile::Naming::NameTaken);
    // A dangling link still counts as taken: the link is not followed, as the check below on
    // `elsewhere` confirms.
    QCOMPARE(file.takeName(folder.filePath(QStringLiteral("dangling.txt"))), UnnamedFile::Naming::NameTaken);
    QCOMPARE(file.takeName(folder.filePath(QStringLiteral("free.txt"))), UnnamedFile::Naming::Named);

    QCOMPARE(fileBytes(folder.filePath(QStringLiteral("taken.txt"))), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(elsewhere));
    QCOMPARE(fileBytes(folder.filePath(QStringLiteral("free.txt"))), QByteArray("new content"));
    // After a successful naming, the hidden part file is gone.
    QCOMPARE(everythingIn(dir.path()), (QStringList {"dangling.txt", "free.txt", "taken.txt"}));
}

void TestAtomicFile::unnamedFileLeavesNothingWithoutAName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    putFile(dir.filePath(QStringLiteral("taken.txt")), "kept");
    {
        UnnamedFile file(dir.path(), "new content", QStringLiteral("taken.txt"));
        QCOMPARE(file.takeName(dir.filePath(QStringLiteral("taken.txt"))), UnnamedFile::Naming::NameTaken);
        // Waiting for a name, the content stands in a hidden file of its own.
        const QStringList waiting = everythingIn(dir.path());
        // The hidden part file and `taken.txt`; sorted by name, the leading dot puts the part file
        // first.
        QCOMPARE(waiting.size(), 2);
        QVERIFY2(
            waiting.constFirst().startsWith(u'.') && waiting.constFirst().endsWith(QLatin1String(".part")),
            qPrintable(waiting.join(u' ')));
    }
    // Once the block ends and the object is destroyed, the unnamed content is removed.
    QCOMPARE(everythingIn(dir.path()), QStringList {"taken.txt"});
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("taken.txt"))), QByteArray("kept"));
}

void TestAtomicFile::unnamedFileFailureNamesTheShownFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("error");
    // The expected errno for each row. "folder" writes into a folder that does not exist. "size"
    // runs with a limit of 0. "name" keeps the real folder but names the file into a missing
    // subfolder.
    QTest::newRow("the folder is missing") << "folder" << ENOENT;
    QTest::newRow("the disk is full") << "size" << EFBIG;
    QTest::newRow("the name lies in a missing folder") << "name" << ENOENT;
}

void TestAtomicFile::unnamedFileFailureNamesTheShownFile()
{
    QFETCH(QString, cause);
    QFETCH(int, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shown = dir.filePath(QStringLiteral("Page.txt"));
    try {
        const QString folder
            = cause == QLatin1String("folder") ? dir.filePath(QStringLiteral("missing")) : dir.path();
        // An optional keeps the limit to the size row only, and keeps it alive through both the
        // constructor and `takeName`.
        std::optional<FileSizeLimit> fullDisk;
        if (cause == QLatin1String("size"))
            fullDisk.emplace(0);
        UnnamedFile file(folder, QByteArray(256 * 1024, 'x'), shown);
        // Every row aims at missing/Page.txt, so even a successful construction then fails at
        // naming. The return value goes unused because a throw is expected.
        file.takeName(dir.filePath(QStringLiteral("missing/Page.txt")));
        QFAIL("the write should fail");
    } catch (const AppError &failure) {
        QCOMPARE(failure.number(), ErrorNumber::PathFileAccessError);
        // The exact text must name the shown file, not the folder or the name tried. The errno is
        // turned into a message with `strerror` and decoded from the local 8-bit encoding.
        QCOMPARE(failure.description(),
            QStringLiteral("Cannot write the file %1: %2")
                .arg(shown, QString::fromLocal8Bit(std::strerror(error))));
    }
    // Whichever step failed, no part file or partial file remains.
    QCOMPARE(everythingIn(dir.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_core_atomicfile.moc"
