/*
 * Implements the mail fakes. FakeMailAutomation hands out an application, whose namespace hands
 * out folders; each keeps a reference to the automation and sends every call through record(),
 * which logs it, runs onCall and throws when it starts with failingCall. FakeMailMachine answers
 * programs, processes, files and bus actions from tables, with a clock that moves only in pause()
 * or when a run or an action times out, and it applies the changes scheduled with at() once the
 * clock reaches them.
 */
#include "fakemail.h"

#include "core/apperror.h"

#include <QEventLoop>
#include <QTimer>

namespace {

class FakeFolder : public MailFolder
{
public:
    // The folder type is kept so that Display logs which folder was shown, e.g. "Display 6".
    FakeFolder(FakeMailAutomation &mail, int type) : m_mail(mail), m_type(type) { }
    void Display() override { m_mail.record(QStringLiteral("Display %1").arg(m_type)); }

private:
    FakeMailAutomation &m_mail;
    int m_type;
};

class FakeNameSpace : public MailNameSpace
{
public:
    explicit FakeNameSpace(FakeMailAutomation &mail) : m_mail(mail) { }
    void Logon(const QString &profile, const QString &password, bool showDialog, bool newSession) override
    {
        // The two-string arg fills %1 and %2 at once, so a profile holding "%2" is not substituted
        // again. Booleans become -1 and 0: Logon("", "", true, true) gives "Logon   -1 -1".
        m_mail.record(QStringLiteral("Logon %1 %2 %3 %4")
                          .arg(profile, password)
                          .arg(showDialog ? -1 : 0)
                          .arg(newSession ? -1 : 0));
    }
    std::shared_ptr<MailFolder> GetDefaultFolder(int folderType) override
    {
        m_mail.record(QStringLiteral("GetDefaultFolder %1").arg(folderType));
        // Each call makes a new folder and replaces lastFolder.
        m_mail.lastFolder = std::make_shared<FakeFolder>(m_mail, folderType);
        return m_mail.lastFolder;
    }
    void Logoff() override { m_mail.record(QStringLiteral("Logoff")); }

private:
    FakeMailAutomation &m_mail;
};

class FakeApplication : public MailApplication
{
public:
    explicit FakeApplication(FakeMailAutomation &mail) : m_mail(mail) { }
    std::shared_ptr<MailNameSpace> GetNamespace(const QString &type) override
    {
        m_mail.record(QStringLiteral("GetNamespace ") + type);
        // Each call makes a new namespace and replaces lastNameSpace.
        m_mail.lastNameSpace = std::make_shared<FakeNameSpace>(m_mail);
        return m_mail.lastNameSpace;
    }

private:
    FakeMailAutomation &m_mail;
};

} // namespace

void FakeMailAutomation::record(const QString &call)
{
    calls.append(call);
    // onCall runs before the failure check, so it sees the call that then throws, and a
    // failingCall it sets counts for this very call.
    if (onCall)
        onCall(call);
    // A prefix match: failingCall "Logon" fails every Logon whatever its arguments; an empty
    // failingCall fails nothing.
    if (!failingCall.isEmpty() && call.startsWith(failingCall))
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("%1 failed").arg(call));
}

void FakeMailAutomation::cancelWaits()
{
    // Logged among the client calls so a test sees when the cancel came.
    calls.append(QStringLiteral("cancelWaits"));
    waitsCancelled = true;
}

void FakeMailAutomation::hang()
{
    // A nested event loop, polled every 10 ms, keeps events running so that code reached from them
    // can call cancelWaits; the method throws in every case.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (waitsCancelled)
            loop.quit();
    });
    check.start(10);
    // Already cancelled skips the loop, which would otherwise end only at the first tick.
    if (!waitsCancelled)
        loop.exec();
    throw AppError(ErrorNumber::MethodFailed, QStringLiteral("The wait for %1 was cancelled").arg(client));
}

std::shared_ptr<MailApplication> FakeMailAutomation::GetObject(const QString &className)
{
    record(QStringLiteral("GetObject ") + className);
    // GetObject only attaches to a running client.
    if (!running)
        throw AppError(
            ErrorNumber::CannotCreateObject, QStringLiteral("ActiveX component can't create object"));
    lastApplication = std::make_shared<FakeApplication>(*this);
    return lastApplication;
}

std::shared_ptr<MailApplication> FakeMailAutomation::CreateObject(const QString &className)
{
    record(QStringLiteral("CreateObject ") + className);
    if (!installed)
        throw AppError(ErrorNumber::CannotCreateObject, QStringLiteral("No desktop mail client is set up"));
    // Creating marks the client running, so a later GetObject succeeds.
    running = true;
    lastApplication = std::make_shared<FakeApplication>(*this);
    return lastApplication;
}

FakeMailMachine::FakeMailMachine()
{
    variables.insert(QStringLiteral("HOME"), QStringLiteral("/home/user"));
    variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/1000"));
    programs.insert(QStringLiteral("xdg-mime"), QStringLiteral("/usr/bin/xdg-mime"));
}

ProgramRun FakeMailMachine::run(const QString &program, const QStringList &arguments, int limitMs)
{
    // The key is the program and its arguments joined with single blanks, e.g. "/usr/bin/xdg-mime
    // query default".
    const QString command = (QStringList {program} + arguments).join(QLatin1Char(' '));
    log.append(QStringLiteral("run %1 [%2]").arg(command).arg(limitMs));
    ProgramRun answer = answers.value(command, {ProgramRun::Finished, 0, {}});
    // Only an unlisted xdg-mime run prints `handler`; a listed one keeps its own output.
    if (!answers.contains(command) && program.endsWith(QLatin1String("/xdg-mime")))
        answer.output = handler;
    // A timeout uses up the whole limit on the clock, as the real wait would.
    if (answer.outcome == ProgramRun::TimedOut)
        clock += limitMs;
    return answer;
}

qint64 FakeMailMachine::startDetached(const QString &program, const QStringList &arguments)
{
    log.append((QStringList {QStringLiteral("start"), program} + arguments).join(QLatin1Char(' ')));
    // 0 stands for a failed start: no id is used up and onStart is not called.
    if (startFails)
        return 0;
    // Ids rise by one from 4001.
    const qint64 processId = ++m_nextProcessId;
    livingProcesses.insert(processId);
    if (onStart)
        onStart(processId);
    return processId;
}

bool FakeMailMachine::pause(int ms)
{
    // While closing, no time passes and scheduled changes stay pending; false tells the waiter to
    // stop.
    if (closing)
        return false;
    clock += ms;
    // The index advances only when nothing was taken; a change that schedules another through at()
    // has it appended and run in this pass if already due. E.g. at(500, f), then pause(300) twice:
    // the clock reaches 300, then 600, and f runs on the second.
    for (qsizetype i = 0; i < m_changes.size();) {
        if (m_changes.at(i).first <= clock)
            m_changes.takeAt(i).second();
        else
            ++i;
    }
    return true;
}

void FakeMailMachine::at(qint64 atMs, std::function<void()> change)
{
    m_changes.append({atMs, std::move(change)});
}

std::optional<QByteArray> FakeMailMachine::read(const QString &path) const
{
    // A missing file gives nullopt, unlike an empty one.
    if (!files.contains(path))
        return std::nullopt;
    return files.value(path);
}

void FakeMailMachine::putFile(const QString &path, const QByteArray &bytes)
{
    files.insert(path, bytes);
    // One counter serves all files, so every putFile gives a stamp no earlier one had.
    stamps.insert(path, QString::number(++m_fileVersion));
}

BusReply FakeMailMachine::activateAction(const QString &service, const QString &objectPath,
    const QString &action, const QVariant &parameter, int limitMs)
{
    // A string list is shown comma-joined, any other value through toString.
    const QString shown = parameter.typeId() == QMetaType::QStringList
        ? parameter.toStringList().join(QLatin1Char(','))
        : parameter.toString();
    log.append(QStringLiteral("bus %1 %2 %3 %4 [%5]").arg(service, objectPath, action, shown).arg(limitMs));
    if (onAction)
        onAction(action);
    // An unlisted action is answered with an empty reply.
    const BusReply reply = busReplies.value(action, {BusReply::Answered, {}});
    if (reply.outcome == BusReply::TimedOut)
        clock += limitMs;
    return reply;
}
