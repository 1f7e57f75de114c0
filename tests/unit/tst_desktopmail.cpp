#include "clawsmailfolders.h"
#include "components/mail/desktopmail.h"
#include "core/apperror.h"
#include "fakemail.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

// The desktop mail client behind the automation objects, on a machine in memory: which client is the
// desktop's, attaching to it or starting it, how each client is asked for its folders, and every failure on
// the way. The real machine's waits, processes and sockets are tried in tst_desktopmailmachine.
class TestDesktopMail : public QObject
{
    Q_OBJECT

private slots:
    void desktopWithoutAKnownClientIsReported_data();
    void desktopWithoutAKnownClientIsReported();
    void desktopIsAskedForItsClientAgainOnlyWhenItsChoiceMayHaveChanged_data();
    void desktopIsAskedForItsClientAgainOnlyWhenItsChoiceMayHaveChanged();

    void runningClientIsAttachedToAndNoOtherStarted_data();
    void runningClientIsAttachedToAndNoOtherStarted();
    void clientIsFoundWhereItKeepsItsState_data();
    void clientIsFoundWhereItKeepsItsState();
    void clientIsStartedOnItsOwnAndWaitedForUntilReady_data();
    void clientIsStartedOnItsOwnAndWaitedForUntilReady();
    void clientThatEndsDuringItsStartIsAFailure();
    void startThatTakesTooLongFailsAndIsWaitedForNextTime();
    void clientThatCannotBeStartedIsReported_data();
    void clientThatCannotBeStartedIsReported();
    void thunderbirdIsStartedWithTheRequestAndAskedNothingMoreUntilItShowsItsWindow_data();
    void thunderbirdIsStartedWithTheRequestAndAskedNothingMoreUntilItShowsItsWindow();
    void thunderbirdRunsOnlyAsALiveThunderbirdProcessHoldingItsProfile_data();
    void thunderbirdRunsOnlyAsALiveThunderbirdProcessHoldingItsProfile();

    void eachClientShowsItsFoldersInItsRunningWindow_data();
    void eachClientShowsItsFoldersInItsRunningWindow();
    void clawsMailFoldersAreLookedUpInItsFolderList_data();
    void clawsMailFoldersAreLookedUpInItsFolderList();
    void folderThatIsMissingOrCannotBeShownIsReportedWithoutAsking_data();
    void folderThatIsMissingOrCannotBeShownIsReportedWithoutAsking();
    void callThatFailsOrTakesTooLongIsReported_data();
    void callThatFailsOrTakesTooLongIsReported();
};

namespace {

const QString Home = QStringLiteral("/home/user");
const QString ClassName = QStringLiteral("Outlook.Application");
const QString XdgMimeRun
    = QStringLiteral("run /usr/bin/xdg-mime query default x-scheme-handler/mailto [10000]");
const QString EvolutionFolders = Home + QStringLiteral("/.local/share/evolution/mail/local");
const QString ThunderbirdProfile = Home + QStringLiteral("/.thunderbird/x1y2.default");
const QString ThunderbirdProgram = QStringLiteral("/usr/lib/thunderbird/thunderbird-bin");

// A Thunderbird process with its profile open, as its lock names it.
void runThunderbird(FakeMailMachine &machine, qint64 processId, const QString &profile = ThunderbirdProfile)
{
    machine.links.insert(profile + QStringLiteral("/lock"), QStringLiteral("127.0.1.1:+%1").arg(processId));
    machine.livingProcesses.insert(processId);
    machine.processPrograms.insert(processId, ThunderbirdProgram);
    machine.openDirectories[processId].append(profile);
}

QString clawsSocketIn(const QString &directory)
{
    const QByteArray digest
        = QCryptographicHash::hash(Home.toUtf8() + "/.claws-mail", QCryptographicHash::Md5).toHex();
    return directory + QStringLiteral("/claws-mail/") + QString::fromLatin1(digest);
}

// The desktop's client set up as its first start leaves it; running or not.
void setUpClient(FakeMailMachine &machine, const QString &client, bool running)
{
    if (client == QLatin1String("Claws Mail")) {
        machine.handler = "claws-mail.desktop\n";
        machine.programs.insert(QStringLiteral("claws-mail"), QStringLiteral("/usr/bin/claws-mail"));
        machine.putFile(Home + QStringLiteral("/.claws-mail/folderlist.xml"), ClawsMailFolderList);
        if (running)
            machine.answeringSockets.insert(clawsSocketIn(QStringLiteral("/run/user/1000")));
    } else if (client == QLatin1String("Evolution")) {
        machine.handler = "org.gnome.Evolution.desktop\n";
        machine.programs.insert(QStringLiteral("evolution"), QStringLiteral("/usr/bin/evolution"));
        machine.directories.insert(EvolutionFolders + QStringLiteral("/cur"));
        machine.directories.insert(EvolutionFolders + QStringLiteral("/.Outbox/cur"));
        if (running)
            machine.busNames.insert(QStringLiteral("org.gnome.Evolution"));
    } else {
        machine.handler = "thunderbird.desktop\n";
        machine.programs.insert(QStringLiteral("thunderbird"), QStringLiteral("/usr/bin/thunderbird"));
        machine.putFile(Home + QStringLiteral("/.thunderbird/profiles.ini"),
            "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
            "Path=x1y2.default\nDefault=1\n");
        if (running) {
            runThunderbird(machine, 777);
            machine.processesWithWindows.insert(777);
        }
    }
}

// "<number>: <description>" of what the step threw, or an empty text.
template<typename Step> QString failureOf(Step &&step)
{
    try {
        step();
        return {};
    } catch (const AppError &error) {
        return QStringLiteral("%1: %2").arg(error.number()).arg(error.description());
    }
}

// The calls of a mail command after attaching or starting: namespace, log on, show the folder, log off.
void showFolder(const std::shared_ptr<MailApplication> &application, int folderType)
{
    const std::shared_ptr<MailNameSpace> nameSpace = application->GetNamespace(QStringLiteral("MAPI"));
    nameSpace->Logon(QString(), QString(), true, true);
    nameSpace->GetDefaultFolder(folderType)->Display();
    nameSpace->Logoff();
}

// A whole mail command: attach, else start, then show the folder.
void openFolder(DesktopMail &mail, int folderType)
{
    std::shared_ptr<MailApplication> application;
    if (!failureOf([&] { application = mail.GetObject(ClassName); }).isEmpty())
        application = mail.CreateObject(ClassName);
    showFolder(application, folderType);
}

QStringList started(const FakeMailMachine &machine)
{
    return machine.log.filter(QRegularExpression(QStringLiteral("^start ")));
}

} // namespace

void TestDesktopMail::desktopWithoutAKnownClientIsReported_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("xdgMimeInstalled");
    QTest::addColumn<QString>("failure");

    const QString none = QStringLiteral("429: No desktop mail client is set up");
    QTest::newRow("no handler") << QByteArray() << 0 << true << none;
    QTest::newRow("no handler, with a failing exit code") << QByteArray() << 4 << true << none;
    QTest::newRow("a blank line") << QByteArray("\n") << 0 << true << none;
    QTest::newRow("a client this program does not know")
        << QByteArray("org.kde.kmail2.desktop\n") << 0 << true
        << "429: The desktop's mail client (org.kde.kmail2.desktop) is not one whose folders this browser "
           "can "
           "open; it knows Claws Mail, Evolution and Thunderbird";
    QTest::newRow("no xdg-mime")
        << QByteArray() << 0 << false
        << "429: The desktop's mail program cannot be looked up: the program xdg-mime "
           "(from xdg-utils) is not installed";
}

void TestDesktopMail::desktopWithoutAKnownClientIsReported()
{
    QFETCH(QByteArray, output);
    QFETCH(int, exitCode);
    QFETCH(bool, xdgMimeInstalled);
    QFETCH(QString, failure);
    FakeMailMachine machine;
    setUpClient(machine, QStringLiteral("Claws Mail"), false);
    machine.answers.insert(QStringLiteral("/usr/bin/xdg-mime query default x-scheme-handler/mailto"),
        {ProgramRun::Finished, exitCode, output});
    if (!xdgMimeInstalled)
        machine.programs.remove(QStringLiteral("xdg-mime"));
    DesktopMail mail(machine.system());

    QCOMPARE(failureOf([&] { mail.GetObject(ClassName); }), failure);
    QCOMPARE(failureOf([&] { mail.CreateObject(ClassName); }), failure);
    QCOMPARE(started(machine), QStringList());
}

void TestDesktopMail::desktopIsAskedForItsClientAgainOnlyWhenItsChoiceMayHaveChanged_data()
{
    QTest::addColumn<QString>("changedPath");

    QTest::newRow("the user's choice") << Home + "/.config/mimeapps.list";
    QTest::newRow("the system's choice") << "/etc/xdg/mimeapps.list";
    QTest::newRow("an application installed") << "/usr/share/applications/";
    QTest::newRow("the applications' cache") << "/usr/local/share/applications/mimeinfo.cache";
}

void TestDesktopMail::desktopIsAskedForItsClientAgainOnlyWhenItsChoiceMayHaveChanged()
{
    QFETCH(QString, changedPath);
    FakeMailMachine machine;
    setUpClient(machine, QStringLiteral("Claws Mail"), true);
    DesktopMail mail(machine.system());
    openFolder(mail, 6);
    openFolder(mail, 4);
    QCOMPARE(machine.log.count(XdgMimeRun), 1);

    setUpClient(machine, QStringLiteral("Evolution"), true);
    machine.putFile(changedPath, "changed");
    openFolder(mail, 6);

    QCOMPARE(machine.log.count(XdgMimeRun), 2);
    QCOMPARE(machine.log.last(),
        "bus org.gnome.Evolution /org/gnome/Evolution handle-uris folder://local/Inbox [5000]");
}

void TestDesktopMail::runningClientIsAttachedToAndNoOtherStarted_data()
{
    QTest::addColumn<QString>("client");
    QTest::newRow("Claws Mail") << "Claws Mail";
    QTest::newRow("Evolution") << "Evolution";
    QTest::newRow("Thunderbird") << "Thunderbird";
}

void TestDesktopMail::runningClientIsAttachedToAndNoOtherStarted()
{
    QFETCH(QString, client);
    FakeMailMachine machine;
    setUpClient(machine, client, true);
    DesktopMail mail(machine.system());

    QVERIFY(mail.GetObject(ClassName));
    // The clients run once per user: creating the application gives the running one.
    QVERIFY(mail.CreateObject(ClassName));
    openFolder(mail, 6);

    QCOMPARE(started(machine), QStringList());
    QCOMPARE(machine.clock, 0);

    FakeMailMachine stopped;
    setUpClient(stopped, client, false);
    DesktopMail stoppedMail(stopped.system());
    QCOMPARE(failureOf([&] { stoppedMail.GetObject(ClassName); }), "429: " + client + " is not running");
}

void TestDesktopMail::clientIsFoundWhereItKeepsItsState_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QByteArray>("profiles");
    // Claws Mail's control socket, or Thunderbird's profile lock.
    QTest::addColumn<QString>("place");

    QTest::newRow("Claws Mail, runtime directory")
        << "Claws Mail" << QStringList() << QByteArray() << clawsSocketIn("/run/user/1000");
    QTest::newRow("Claws Mail, no runtime directory: cache directory")
        << "Claws Mail" << QStringList {"XDG_RUNTIME_DIR=", "XDG_CACHE_HOME=/var/cache/user"} << QByteArray()
        << clawsSocketIn("/var/cache/user");
    QTest::newRow("Claws Mail, neither: the cache in the home")
        << "Claws Mail" << QStringList {"XDG_RUNTIME_DIR="} << QByteArray()
        << clawsSocketIn(Home + "/.cache");
    QTest::newRow("Thunderbird, the profile marked as default")
        << "Thunderbird" << QStringList()
        << QByteArray("[Profile1]\nName=old\nIsRelative=1\nPath=old.default\n\n"
                      "[Profile0]\nName=default\nIsRelative=1\nPath=x1y2.default\nDefault=1\n")
        << Home + "/.thunderbird/x1y2.default/lock";
    QTest::newRow("Thunderbird, the installed program's own profile")
        << "Thunderbird" << QStringList()
        << QByteArray("[Profile0]\nName=default\nIsRelative=1\nPath=x1y2.default\nDefault=1\n\n"
                      "[Install4F96D1932A9F858E]\nDefault=r7s8.default-release\nLocked=1\n")
        << Home + "/.thunderbird/r7s8.default-release/lock";
    QTest::newRow("Thunderbird, a profile elsewhere")
        << "Thunderbird" << QStringList()
        << QByteArray("[Profile0]\nName=default\nIsRelative=0\nPath=/data/mail/profile\n")
        << "/data/mail/profile/lock";
}

void TestDesktopMail::clientIsFoundWhereItKeepsItsState()
{
    QFETCH(QString, client);
    QFETCH(QStringList, variables);
    QFETCH(QByteArray, profiles);
    QFETCH(QString, place);
    FakeMailMachine machine;
    setUpClient(machine, client, false);
    for (const QString &variable : std::as_const(variables))
        machine.variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    if (!profiles.isEmpty())
        machine.putFile(Home + "/.thunderbird/profiles.ini", profiles);
    machine.answeringSockets.insert(place);
    runThunderbird(machine, 777, place.chopped(int(qstrlen("/lock"))));
    DesktopMail mail(machine.system());

    QCOMPARE(failureOf([&] { mail.GetObject(ClassName); }), QString());
}

void TestDesktopMail::clientIsStartedOnItsOwnAndWaitedForUntilReady_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("answersAfterMs");
    QTest::addColumn<int>("foldersAfterMs");
    QTest::addColumn<QString>("request");

    QTest::newRow("Claws Mail") << "Claws Mail" << 700 << 0
                                << "run /usr/bin/claws-mail --select #mh/Mailbox/inbox [29300]";
    // Evolution owns its bus name long before it has set up its folders.
    QTest::newRow("Evolution")
        << "Evolution" << 1000 << 3000
        << "bus org.gnome.Evolution /org/gnome/Evolution handle-uris folder://local/Inbox "
           "[27000]";
}

void TestDesktopMail::clientIsStartedOnItsOwnAndWaitedForUntilReady()
{
    QFETCH(QString, client);
    QFETCH(int, answersAfterMs);
    QFETCH(int, foldersAfterMs);
    QFETCH(QString, request);
    FakeMailMachine machine;
    setUpClient(machine, client, false);
    const QSet<QString> folders = machine.directories;
    machine.directories.clear();
    machine.onStart = [&](qint64) {
        machine.at(answersAfterMs, [&] {
            setUpClient(machine, client, true);
            machine.directories.clear();
        });
        machine.at(foldersAfterMs, [&] { machine.directories = folders; });
    };
    DesktopMail mail(machine.system());

    const std::shared_ptr<MailApplication> application = mail.CreateObject(ClassName);

    QCOMPARE(started(machine), QStringList {"start /usr/bin/" + client.toLower().replace(' ', '-')});
    QCOMPARE(machine.clock, std::max(answersAfterMs, foldersAfterMs));
    // Its first calls get the rest of the start's time, as it may still be setting itself up.
    showFolder(application, 6);
    QCOMPARE(machine.log.last(), request);
    openFolder(mail, 4);
    QCOMPARE(started(machine).size(), 1);
}

void TestDesktopMail::clientThatEndsDuringItsStartIsAFailure()
{
    FakeMailMachine machine;
    setUpClient(machine, QStringLiteral("Claws Mail"), false);
    // As when the user cancels its first-start assistant.
    machine.onStart = [&](qint64 processId) {
        machine.at(300, [&, processId] { machine.livingProcesses.remove(processId); });
    };
    DesktopMail mail(machine.system());

    QCOMPARE(failureOf([&] { mail.CreateObject(ClassName); }), "429: Claws Mail ended before it was ready");
    QCOMPARE(machine.clock, 300);
    // It is gone: the next command starts it again.
    QCOMPARE(failureOf([&] { mail.CreateObject(ClassName); }), "429: Claws Mail ended before it was ready");
    QCOMPARE(started(machine).size(), 2);
}

void TestDesktopMail::startThatTakesTooLongFailsAndIsWaitedForNextTime()
{
    FakeMailMachine machine;
    setUpClient(machine, QStringLiteral("Claws Mail"), false);
    DesktopMail mail(machine.system());

    QCOMPARE(failureOf([&] { mail.CreateObject(ClassName); }),
        "429: Claws Mail did not get ready within 30 seconds");
    QCOMPARE(machine.clock, DesktopMail::StartLimitMs);

    // The client is still coming up: the next command waits for it instead of starting a second one.
    machine.at(machine.clock + 2000, [&] { setUpClient(machine, QStringLiteral("Claws Mail"), true); });
    QCOMPARE(failureOf([&] { openFolder(mail, 6); }), QString());
    QCOMPARE(started(machine).size(), 1);
    QCOMPARE(machine.clock, DesktopMail::StartLimitMs + 2000);
}

void TestDesktopMail::clientThatCannotBeStartedIsReported_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("failure");

    QTest::newRow("not installed") << "Claws Mail"
                                   << "no program"
                                   << "429: Claws Mail is the desktop's mail client, but it is not installed "
                                      "(there is no program \"claws-mail\")";
    QTest::newRow("no session bus")
        << "Evolution"
        << "no session bus"
        << "429: Evolution needs the desktop's session bus (D-Bus), and none is running";
    QTest::newRow("does not start") << "Thunderbird"
                                    << "start fails"
                                    << "429: Thunderbird could not be started";
    // The user gave the wait up, or the window closed.
    QTest::newRow("wait cancelled")
        << "Claws Mail"
        << "closing"
        << "429: The wait for Claws Mail to start was cancelled; it goes on starting";
}

void TestDesktopMail::clientThatCannotBeStartedIsReported()
{
    QFETCH(QString, client);
    QFETCH(QString, obstacle);
    QFETCH(QString, failure);
    FakeMailMachine machine;
    setUpClient(machine, client, false);
    if (obstacle == "no program")
        machine.programs.remove(QStringLiteral("claws-mail"));
    machine.sessionBus = obstacle != "no session bus";
    machine.closing = obstacle == "closing";
    machine.startFails = obstacle == "start fails";
    DesktopMail mail(machine.system());

    // Thunderbird is started only when the folder to show is known.
    QCOMPARE(failureOf([&] { openFolder(mail, 6); }), failure);
}

void TestDesktopMail::thunderbirdIsStartedWithTheRequestAndAskedNothingMoreUntilItShowsItsWindow_data()
{
    QTest::addColumn<int>("folderType");
    QTest::addColumn<QString>("request");

    QTest::newRow("Inbox: its mail window") << 6 << "-mail";
    QTest::newRow("Contacts: its address book") << 10 << "-addressbook";
}

void TestDesktopMail::thunderbirdIsStartedWithTheRequestAndAskedNothingMoreUntilItShowsItsWindow()
{
    QFETCH(int, folderType);
    QFETCH(QString, request);
    FakeMailMachine machine;
    setUpClient(machine, QStringLiteral("Thunderbird"), false);
    // It locks its profile long before it takes requests; a request handed on meanwhile opens a second main
    // window.
    machine.onStart = [&](qint64 processId) {
        machine.at(400, [&, processId] { runThunderbird(machine, processId); });
        machine.at(2500, [&, processId] { machine.processesWithWindows.insert(processId); });
    };
    DesktopMail mail(machine.system());

    openFolder(mail, folderType);

    QCOMPARE(machine.log, QStringList({XdgMimeRun, "start /usr/bin/thunderbird " + request}));
    QCOMPARE(machine.clock, 2500);
    // Up and showing its window, it takes the next request.
    openFolder(mail, 6);
    QCOMPARE(machine.log.last(), "run /usr/bin/thunderbird -mail [5000]");
    QCOMPARE(started(machine).size(), 1);
}

void TestDesktopMail::thunderbirdRunsOnlyAsALiveThunderbirdProcessHoldingItsProfile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("openDirectory");
    QTest::addColumn<bool>("alive");
    QTest::addColumn<bool>("running");

    QTest::newRow("Thunderbird with its profile") << ThunderbirdProgram << ThunderbirdProfile << true << true;
    QTest::newRow("Thunderbird started by its short name")
        << "thunderbird" << ThunderbirdProfile << true << true;
    // Its lock stays when it ends; the process id goes to the next program.
    QTest::newRow("the lock's process id reused by another program")
        << "/usr/bin/sleep" << QString() << true << false;
    QTest::newRow("a Thunderbird of another profile")
        << ThunderbirdProgram << Home + "/.thunderbird/other.default" << true << false;
    QTest::newRow("a program that cannot be seen") << QString() << QString() << true << false;
    QTest::newRow("the process ended") << ThunderbirdProgram << ThunderbirdProfile << false << false;
}

void TestDesktopMail::thunderbirdRunsOnlyAsALiveThunderbirdProcessHoldingItsProfile()
{
    QFETCH(QString, program);
    QFETCH(QString, openDirectory);
    QFETCH(bool, alive);
    QFETCH(bool, running);
    FakeMailMachine machine;
    setUpClient(machine, QStringLiteral("Thunderbird"), true);
    machine.processPrograms.insert(777, program);
    machine.openDirectories.insert(777, {openDirectory});
    if (!alive)
        machine.livingProcesses.remove(777);
    machine.onStart = [&](qint64 processId) {
        runThunderbird(machine, processId);
        machine.processesWithWindows.insert(processId);
    };
    DesktopMail mail(machine.system());

    openFolder(mail, 6);

    // A stale lock starts Thunderbird with the request rather than handing the request to a program that
    // is not there.
    QCOMPARE(machine.log.last(),
        running ? "run /usr/bin/thunderbird -mail [5000]" : "start /usr/bin/thunderbird -mail");
    QCOMPARE(started(machine).size(), running ? 0 : 1);
}

void TestDesktopMail::eachClientShowsItsFoldersInItsRunningWindow_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("folderType");
    QTest::addColumn<QString>("request");

    QTest::newRow("Claws Mail Inbox")
        << "Claws Mail" << 6 << "run /usr/bin/claws-mail --select #mh/Mailbox/inbox [5000]";
    QTest::newRow("Claws Mail Outbox: its queue")
        << "Claws Mail" << 4 << "run /usr/bin/claws-mail --select #mh/Mailbox/queue [5000]";
    QTest::newRow("Evolution Inbox") << "Evolution" << 6
                                     << "bus org.gnome.Evolution /org/gnome/Evolution handle-uris "
                                        "folder://local/Inbox [5000]";
    QTest::newRow("Evolution Outbox") << "Evolution" << 4
                                      << "bus org.gnome.Evolution /org/gnome/Evolution handle-uris "
                                         "folder://local/Outbox [5000]";
    QTest::newRow("Evolution Contacts") << "Evolution" << 10
                                        << "bus org.gnome.Evolution /org/gnome/Evolution create-from-remote "
                                           "contacts [5000]";
    QTest::newRow("Thunderbird Inbox: its mail window")
        << "Thunderbird" << 6 << "run /usr/bin/thunderbird -mail [5000]";
    QTest::newRow("Thunderbird Contacts")
        << "Thunderbird" << 10 << "run /usr/bin/thunderbird -addressbook [5000]";
}

void TestDesktopMail::eachClientShowsItsFoldersInItsRunningWindow()
{
    QFETCH(QString, client);
    QFETCH(int, folderType);
    QFETCH(QString, request);
    FakeMailMachine machine;
    setUpClient(machine, client, true);
    DesktopMail mail(machine.system());

    openFolder(mail, folderType);

    // The request is the last thing asked: logging off leaves the client alone.
    QCOMPARE(machine.log, QStringList({XdgMimeRun, request}));
}

void TestDesktopMail::clawsMailFoldersAreLookedUpInItsFolderList_data()
{
    QTest::addColumn<QByteArray>("folderList");
    QTest::addColumn<int>("folderType");
    QTest::addColumn<QString>("folder");

    const QByteArray accountFirst = R"(<folderlist>
 <folder type="imap" name="Work" path="">
  <folderitem type="inbox" name="INBOX" path="INBOX"/>
  <folderitem type="normal" name="Lists" path="INBOX/Lists"/>
 </folder>
 <folder type="mh" name="Local" path="Mail">
  <folderitem type="normal" name="Archive" path="Archive">
   <folderitem type="queue" name="queue" path="Archive/queue"/>
  </folderitem>
 </folder>
</folderlist>)";
    QTest::newRow("the first mailbox's inbox") << accountFirst << 6 << "#imap/Work/INBOX";
    QTest::newRow("a queue further down") << accountFirst << 4 << "#mh/Local/Archive/queue";
}

void TestDesktopMail::clawsMailFoldersAreLookedUpInItsFolderList()
{
    QFETCH(QByteArray, folderList);
    QFETCH(int, folderType);
    QFETCH(QString, folder);
    FakeMailMachine machine;
    setUpClient(machine, QStringLiteral("Claws Mail"), true);
    machine.putFile(Home + "/.claws-mail/folderlist.xml", folderList);
    DesktopMail mail(machine.system());

    openFolder(mail, folderType);

    QCOMPARE(machine.log.last(), "run /usr/bin/claws-mail --select " + folder + " [5000]");
}

void TestDesktopMail::folderThatIsMissingOrCannotBeShownIsReportedWithoutAsking_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("folderType");
    QTest::addColumn<QString>("failure");

    QTest::newRow("Claws Mail address book")
        << "Claws Mail"
        << "" << 10 << "438: Claws Mail cannot show the address book: it has no command to open it";
    QTest::newRow("Claws Mail without a queue") << "Claws Mail"
                                                << "queue" << 4
                                                << "440: Claws Mail has no Outbox (a folder of the type "
                                                   "\"queue\") in /home/user/.claws-mail/folderlist.xml";
    // Claws Mail has never been set up: it shows its setup window.
    QTest::newRow("Claws Mail without a folder list")
        << "Claws Mail"
        << "folder list" << 6
        << "440: Claws Mail isn't set up yet: its setup window is open. Once you have set it up, try again "
           "(it "
           "has no folder list /home/user/.claws-mail/folderlist.xml)";
    QTest::newRow("Evolution without its local Outbox")
        << "Evolution"
        << "Outbox" << 4
        << "440: Evolution has no Outbox on this computer "
           "(/home/user/.local/share/evolution/mail/local/.Outbox)";
    QTest::newRow("Thunderbird Outbox")
        << "Thunderbird"
        << "" << 4 << "438: Thunderbird cannot show the Outbox: it has no command to open it";
}

void TestDesktopMail::folderThatIsMissingOrCannotBeShownIsReportedWithoutAsking()
{
    QFETCH(QString, client);
    QFETCH(QString, missing);
    QFETCH(int, folderType);
    QFETCH(QString, failure);
    FakeMailMachine machine;
    setUpClient(machine, client, true);
    if (missing == "queue")
        machine.putFile(Home + "/.claws-mail/folderlist.xml",
            QByteArray(ClawsMailFolderList).replace("\"queue\"", "\"normal\""));
    if (missing == "folder list")
        machine.files.clear();
    if (missing == "Outbox")
        machine.directories.remove(EvolutionFolders + "/.Outbox/cur");
    DesktopMail mail(machine.system());

    QCOMPARE(failureOf([&] { openFolder(mail, folderType); }), failure);
    QCOMPARE(machine.log, QStringList {XdgMimeRun});
}

void TestDesktopMail::callThatFailsOrTakesTooLongIsReported_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("failure");

    QTest::newRow("Claws Mail takes too long") << "Claws Mail"
                                               << "times out"
                                               << "440: Claws Mail did not answer within 5 seconds";
    QTest::newRow("Claws Mail refuses") << "Claws Mail"
                                        << "exit 1"
                                        << "440: Claws Mail refused the request (exit code 1)";
    // Asked when no instance runs, its command would start a new one.
    QTest::newRow("Claws Mail gone before the folder is shown") << "Claws Mail"
                                                                << "gone"
                                                                << "440: Claws Mail is no longer running";
    QTest::newRow("Evolution takes too long") << "Evolution"
                                              << "times out"
                                              << "440: Evolution did not answer within 5 seconds";
    QTest::newRow("Evolution refuses") << "Evolution"
                                       << "refuses"
                                       << "440: Evolution refused the request: No such action 'handle-uris'";
    QTest::newRow("Evolution gone before the folder is shown") << "Evolution"
                                                               << "gone"
                                                               << "440: Evolution is no longer running";
    // The bus says only that its call went unanswered.
    QTest::newRow("Evolution ends while it shows the folder")
        << "Evolution"
        << "ends"
        << "440: Evolution ended while it was showing folder://local/Inbox";
}

void TestDesktopMail::callThatFailsOrTakesTooLongIsReported()
{
    QFETCH(QString, client);
    QFETCH(QString, trouble);
    QFETCH(QString, failure);
    FakeMailMachine machine;
    setUpClient(machine, client, true);
    const QString select = QStringLiteral("/usr/bin/claws-mail --select #mh/Mailbox/inbox");
    if (trouble == "times out") {
        machine.answers.insert(select, {ProgramRun::TimedOut, -1, {}});
        machine.busReplies.insert(QStringLiteral("handle-uris"), {BusReply::TimedOut, {}});
    }
    if (trouble == "exit 1")
        machine.answers.insert(select, {ProgramRun::Finished, 1, {}});
    if (trouble == "refuses")
        machine.busReplies.insert(
            QStringLiteral("handle-uris"), {BusReply::Failed, "No such action 'handle-uris'"});
    if (trouble == "ends") {
        machine.busReplies.insert(QStringLiteral("handle-uris"),
            {BusReply::Failed, "Message recipient disconnected from message bus without replying"});
        machine.onAction = [&machine](const QString &) { machine.busNames.clear(); };
    }
    DesktopMail mail(machine.system());
    const std::shared_ptr<MailNameSpace> nameSpace
        = mail.GetObject(ClassName)->GetNamespace(QStringLiteral("MAPI"));
    nameSpace->Logon(QString(), QString(), true, true);
    const std::shared_ptr<MailFolder> inbox = nameSpace->GetDefaultFolder(6);
    if (trouble == "gone") {
        machine.answeringSockets.clear();
        machine.busNames.clear();
    }

    QCOMPARE(failureOf([&] { inbox->Display(); }), failure);
    if (trouble == "gone")
        QCOMPARE(machine.log, QStringList {XdgMimeRun});
}

QTEST_MAIN(TestDesktopMail)
#include "tst_desktopmail.moc"
