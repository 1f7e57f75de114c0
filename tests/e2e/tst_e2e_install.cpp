// `make install` as a user runs it: the command and the browser program, the desktop entry and the icon land
// under the prefix, the entry passes desktop-file-validate, and the installed program starts and keeps its
// favourites beside itself.

#include "browserprocess.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromLocal8Bit(process.readAll())};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

} // namespace

class TestE2eInstall : public QObject
{
    Q_OBJECT

private slots:
    void installsAValidEntryAndAProgramThatStarts()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QString buildDirectory = QFileInfo(QStringLiteral(TARNWICK_BINARY)).absolutePath();
        const Run install = run(QStringLiteral("cmake"),
            {QStringLiteral("--install"), buildDirectory, QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));

        const QString program = prefix.filePath(QStringLiteral("bin/tarnwick"));
        const QString entry = prefix.filePath(QStringLiteral("share/applications/tarnwick.desktop"));
        const QString icon
            = prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/tarnwick.svg"));
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFileInfo::exists(entry));
        QVERIFY(QFileInfo(icon).size() > 0);

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: scripts/install-deps installs it");
        const Run validation = run(validator, {entry});
        QVERIFY2(
            validation.exitCode == 0 && validation.output.trimmed().isEmpty(), qPrintable(validation.output));

        // The entry starts the program by name with its icon and hands it the link it is opened with; it
        // takes web pages and web links.
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("tarnwick %u"));
        QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("tarnwick"));
        QFile entryText(entry);
        QVERIFY(entryText.open(QIODevice::ReadOnly));
        QVERIFY(entryText.readAll().contains(
            "\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n"));

        if (!BrowserProcess::hasDisplay())
            QSKIP("starting the installed program needs an X display; scripts/run-tests provides one");
        TestServer server;
        QVERIFY(server.start());
        BrowserProcess browser(program, BrowserProcess::Placement::InPlace);
        QVERIFY2(browser.startAtHome(server),
            qPrintable(browser.errorString() + QLatin1Char(' ') + browser.describe()));
        QCOMPARE(browser.programDirectory(), QFileInfo(program).absolutePath());
        QVERIFY(QFileInfo::exists(prefix.filePath(QStringLiteral("bin/Favorites.txt"))));
    }

    void theCommandWithoutItsBrowserProgramSaysSo()
    {
        // The command finds the browser program beside itself; copied away alone, it says what is missing.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString command = directory.filePath(QStringLiteral("tarnwick"));
        QVERIFY(QFile::copy(QStringLiteral(TARNWICK_BINARY), command));
        const Run alone = run(command, {QStringLiteral("--version")});
        QCOMPARE(alone.exitCode, 1);
        QVERIFY2(
            alone.output.startsWith(
                QStringLiteral("tarnwick: cannot start %1: ").arg(directory.filePath("tarnwick-browser"))),
            qPrintable(alone.output));
    }
};

TARNWICK_PROGRAM_TEST_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
