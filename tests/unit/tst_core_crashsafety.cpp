// The favourites file and the settings file under SIGKILL at random moments and under two programs writing at
// once. The writers are this test program started again in a writer role: they run the very store operations
// that the browser's add button and address box run.

#include "core/apperror.h"
#include "store/atomicfile.h"
#include "store/favoritesfile.h"
#include "store/inisettingsstore.h"
#include "store/recenturls.h"
#include "store/textrules.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <memory>
#include <signal.h>

using Entries = SettingsStore::Entries;

namespace {

const char *const WriterRole = "--writer";
constexpr int Kills = 50;
constexpr int LargeFileLines = 10000;
constexpr int WriterWaitMs = 60000;

QString favoriteAddress(const QString &prefix, int k)
{
    return QStringLiteral("http://%1.test/page/%2").arg(prefix).arg(k);
}

QString historyAddress(const QString &prefix, int k)
{
    return QStringLiteral("http://%1.test/visit/%2").arg(prefix).arg(k);
}

// Writer role: <what> <file> <prefix> <first> <count>. Says "ready", then does its work one step at a time,
// printing the number of each step it finished.
int runWriter(const QStringList &arguments)
{
    if (arguments.size() != 7)
        return 2;
    const QString what = arguments.at(2);
    const QString path = arguments.at(3);
    const QString prefix = arguments.at(4);
    const int first = arguments.at(5).toInt();
    const int count = arguments.at(6).toInt();
    IniSettingsStore store(path);
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        for (int k = first; k < first + count; ++k) {
            if (what == QLatin1String("add"))
                FavoritesFile(path).add(favoriteAddress(prefix, k));
            else if (what == QLatin1String("remove"))
                FavoritesFile(path).remove(favoriteAddress(prefix, k), 0);
            else
                RecentUrls::write(store, historyAddress(prefix, k));
            std::printf("%d\n", k);
            std::fflush(stdout);
        }
    } catch (const AppError &error) {
        std::fprintf(stderr, "writer: %s\n", error.what());
        return 1;
    }
    return 0;
}

class Writer
{
public:
    Writer(const QString &what, const QString &path, const QString &prefix, int first, int count)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(WriterRole), what, path, prefix, QString::number(first),
                QString::number(count)});
    }

    bool waitUntilReady() { return waitForLine("ready"); }
    // Waits until step k is reported finished.
    bool waitForStep(int k) { return waitForLine(QByteArray::number(k)); }
    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(WriterWaitMs);
        m_output += m_process.readAllStandardOutput();
    }
    bool finishedCleanly()
    {
        const bool finished = m_process.waitForFinished(WriterWaitMs);
        m_output += m_process.readAllStandardOutput();
        return finished && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // The number of the last step reported finished, or `none`.
    int lastFinished(int none) const
    {
        const QList<QByteArray> lines = m_output.trimmed().split('\n');
        bool isNumber = false;
        const int last = lines.last().toInt(&isNumber);
        return isNumber ? last : none;
    }

private:
    bool waitForLine(const QByteArray &line)
    {
        while (!('\n' + m_output).contains('\n' + line + '\n')) {
            if (!m_process.waitForReadyRead(WriterWaitMs))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }

    QProcess m_process;
    QByteArray m_output;
};

// How long a writer takes from "ready" to the end of its second step, measured on a copy of the file (the
// shortest of three runs, as the machine may be busy): the kills fall at random moments within that time, so
// that they hit the first step's reading, sorting, writing and renaming and the start of the second.
qint64 killWindowMs(const QString &what, const QString &copy)
{
    qint64 shortest = -1;
    for (int run = 0; run < 3; ++run) {
        Writer writer(what, copy, QStringLiteral("calibration"), 0, 2);
        QElapsedTimer timer;
        if (!writer.waitUntilReady())
            return -1;
        timer.start();
        if (!writer.waitForStep(1) || !writer.finishedCleanly())
            return -1;
        shortest = shortest < 0 ? timer.elapsed() : std::min(shortest, timer.elapsed());
    }
    return shortest;
}

// A random moment within the kill window. This picks the moment of the kill; it waits for nothing.
void pauseAtRandom(QRandomGenerator &random, qint64 windowMs)
{
    QThread::usleep(random.bounded(quint32(std::max<qint64>(1, windowMs) * 1000)));
}

// A large favourites file in its normal, sorted form, as adding its last line leaves it.
QByteArray largeFavoritesFile()
{
    QStringList lines;
    for (int n = 0; n < LargeFileLines - 1; ++n)
        lines.append(QStringLiteral("http://site%1.example/").arg(n));
    return *favoritesAfterAdding(
        lines.join(QStringLiteral("\r\n")), QStringLiteral("http://site%1.example/").arg(LargeFileLines - 1));
}

// The settings file with a section of some size beside the history, so that each write takes a while.
QByteArray largeSettingsFile()
{
    QByteArray bytes("[Morvalen/URL History]\n");
    for (int p = 1; p <= RecentUrls::Capacity; ++p)
        bytes.append("URLHistory")
            .append(QByteArray::number(p))
            .append("=http://old.test/")
            .append(QByteArray::number(p))
            .append('\n');
    bytes.append("\n[Another application/Its section]\n");
    for (int k = 0; k < 10000; ++k)
        bytes.append("key")
            .append(QByteArray::number(k))
            .append("=value number ")
            .append(QByteArray::number(k))
            .append('\n');
    return bytes;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void killedWhileAddingFavoritesLeavesOldOrNew();
    void killedWhileRecordingHistoryLeavesOldOrNew();
    void twoProgramsAddingAndRemovingFavoritesLoseNothing();
    void twoProgramsRecordingHistoryLoseNothing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QRandomGenerator m_random {QRandomGenerator::securelySeeded()};
};

void TestCrashSafety::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCrashSafety::killedWhileAddingFavoritesLeavesOldOrNew()
{
    const QString favorites = path(QStringLiteral("Favorites.txt"));
    QByteArray current = largeFavoritesFile();
    putFile(favorites, current);
    // What each addition makes of the file, worked out here; the step's time sets the range of kill moments.
    const auto added = [](const QByteArray &bytes, int k) {
        return *favoritesAfterAdding(fromSystemCodePage(bytes), favoriteAddress(QStringLiteral("k"), k));
    };
    QByteArray next = added(current, 0);
    putFile(path(QStringLiteral("calibration.txt")), current);
    const qint64 windowMs = killWindowMs(QStringLiteral("add"), path(QStringLiteral("calibration.txt")));
    QVERIFY(windowMs >= 0);

    int first = 0;
    int oldSeen = 0;
    int newSeen = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        Writer writer(QStringLiteral("add"), favorites, QStringLiteral("k"), first, 1000);
        QVERIFY(writer.waitUntilReady());
        pauseAtRandom(m_random, windowMs);
        writer.kill();
        // Finished steps moved `current` on; the step under way left the file as it was or as it would be.
        for (int done = writer.lastFinished(first - 1); first <= done; ++first) {
            current = next;
            next = added(current, first + 1);
        }
        const QByteArray bytes = fileBytes(favorites);
        if (bytes == next) {
            ++newSeen;
            current = next;
            next = added(current, ++first);
        } else {
            QVERIFY2(bytes == current,
                qPrintable(
                    QStringLiteral("kill %1: the file is neither its old nor its new content (%2 bytes)")
                        .arg(kill)
                        .arg(bytes.size())));
            ++oldSeen;
        }
        // The next start reads it, lock and all.
        QCOMPARE(FavoritesFile(favorites).readLines().size(), LargeFileLines + first);
    }
    qInfo("%d kills in a %lld ms window: %d left the old file, %d the new one, %d additions done", Kills,
        windowMs, oldSeen, newSeen, first);
    Writer last(QStringLiteral("add"), favorites, QStringLiteral("k"), first, 1);
    QVERIFY(last.finishedCleanly());
    QCOMPARE(fileBytes(favorites), next);
}

void TestCrashSafety::killedWhileRecordingHistoryLeavesOldOrNew()
{
    const QString settings = path(QStringLiteral("settings.ini"));
    QByteArray current = largeSettingsFile();
    putFile(settings, current);
    // Each recording worked out on a copy of the file, through the store itself.
    const QString scratch = path(QStringLiteral("scratch.ini"));
    const auto recorded = [&scratch](const QByteArray &bytes, int k) {
        writeFileAtomically(scratch, bytes);
        IniSettingsStore store(scratch);
        RecentUrls::write(store, historyAddress(QStringLiteral("k"), k));
        return fileBytes(scratch);
    };
    QByteArray next = recorded(current, 0);
    putFile(path(QStringLiteral("calibration.ini")), current);
    const qint64 windowMs = killWindowMs(QStringLiteral("history"), path(QStringLiteral("calibration.ini")));
    QVERIFY(windowMs >= 0);

    int first = 0;
    int oldSeen = 0;
    int newSeen = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        Writer writer(QStringLiteral("history"), settings, QStringLiteral("k"), first, 1000);
        QVERIFY(writer.waitUntilReady());
        pauseAtRandom(m_random, windowMs);
        writer.kill();
        for (int done = writer.lastFinished(first - 1); first <= done; ++first) {
            current = next;
            next = recorded(current, first + 1);
        }
        const QByteArray bytes = fileBytes(settings);
        if (bytes == next) {
            ++newSeen;
            current = next;
            next = recorded(current, ++first);
        } else {
            QVERIFY2(bytes == current,
                qPrintable(QStringLiteral("kill %1: the settings file is neither old nor new").arg(kill)));
            ++oldSeen;
        }
        // The next start reads the ten addresses, newest first, each once.
        const std::optional<Entries> history
            = IniSettingsStore(settings).allValues(RecentUrls::application(), RecentUrls::section());
        QVERIFY(history);
        QCOMPARE(history->size(), RecentUrls::Capacity);
        for (int place = 0; place < std::min(first, RecentUrls::Capacity); ++place)
            QCOMPARE(history->at(place).second, historyAddress(QStringLiteral("k"), first - 1 - place));
    }
    qInfo("%d kills in a %lld ms window: %d left the old file, %d the new one, %d recordings done", Kills,
        windowMs, oldSeen, newSeen, first);
    QVERIFY(!QFile::exists(settings + QStringLiteral(".bak")));
}

void TestCrashSafety::twoProgramsAddingAndRemovingFavoritesLoseNothing()
{
    constexpr int Steps = 25;
    const QString favorites = path(QStringLiteral("Favorites.txt"));
    QByteArray start;
    for (int k = 0; k < Steps; ++k)
        start.append(favoriteAddress(QStringLiteral("gone"), k).toUtf8()).append("\r\n");
    start.append("http://kept.test/\r\n");
    putFile(favorites, start);

    // One program adds while the other removes what stood in the file, and a third adds too.
    std::vector<std::unique_ptr<Writer>> writers;
    writers.push_back(
        std::make_unique<Writer>(QStringLiteral("add"), favorites, QStringLiteral("a"), 0, Steps));
    writers.push_back(
        std::make_unique<Writer>(QStringLiteral("remove"), favorites, QStringLiteral("gone"), 0, Steps));
    writers.push_back(
        std::make_unique<Writer>(QStringLiteral("add"), favorites, QStringLiteral("b"), 0, Steps));
    for (auto &writer : writers)
        QVERIFY(writer->finishedCleanly());

    QStringList expected {QStringLiteral("http://kept.test/")};
    for (int k = 0; k < Steps; ++k)
        expected << favoriteAddress(QStringLiteral("a"), k) << favoriteAddress(QStringLiteral("b"), k);
    QStringList found = favoriteEntries(FavoritesFile(favorites).readLines());
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void TestCrashSafety::twoProgramsRecordingHistoryLoseNothing()
{
    constexpr int Steps = 40;
    const QString settings = path(QStringLiteral("settings.ini"));
    const QStringList prefixes {QStringLiteral("a"), QStringLiteral("b")};
    std::vector<std::unique_ptr<Writer>> writers;
    for (const QString &prefix : prefixes)
        writers.push_back(std::make_unique<Writer>(QStringLiteral("history"), settings, prefix, 0, Steps));
    for (auto &writer : writers)
        QVERIFY(writer->finishedCleanly());

    // The history holds the ten last recordings in the order they were made: each program's share is its own
    // last addresses, newest first, and no address stands twice or goes missing in between.
    const std::optional<Entries> history
        = IniSettingsStore(settings).allValues(RecentUrls::application(), RecentUrls::section());
    QVERIFY(history);
    QCOMPARE(history->size(), RecentUrls::Capacity);
    for (int place = 0; place < RecentUrls::Capacity; ++place)
        QCOMPARE(history->at(place).first, RecentUrls::key(place + 1));
    for (const QString &prefix : prefixes) {
        int expected = Steps - 1;
        for (const auto &[key, value] : *history) {
            if (value.startsWith(QStringLiteral("http://%1.").arg(prefix)))
                QCOMPARE(value, historyAddress(prefix, expected--));
        }
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], WriterRole) == 0)
        return runWriter(QCoreApplication::arguments());
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core_crashsafety.moc"
