/*
 * Declares the Qt and Linux implementations of the four mail seams, and QtMailSystem, which owns
 * one of each plus the MailWaitCancel they share. The runner and the channels keep a reference to
 * that cancel, so cancelWaits() on the runner also ends bus waits. parts() hands out references
 * into the struct, which must outlive any MailSystem built from them.
 */
#pragma once

#include "components/mail/mailsystem.h"
#include "components/mail/mailwait.h"

#include <QElapsedTimer>

// The real machine behind the mail client backends: programs through QProcess, the process environment,
// the file system, local sockets and the session bus.
class QtMailProcessRunner : public MailProcessRunner
{
public:
    // The clock starts with the runner, so now() counts milliseconds since its construction.
    explicit QtMailProcessRunner(MailWaitCancel &cancel) : m_cancel(cancel) { m_clock.start(); }

    ProgramRun run(const QString &program, const QStringList &arguments, int limitMs) override;
    qint64 startDetached(const QString &program, const QStringList &arguments) override;
    bool isRunning(qint64 processId) override;
    QString programOf(qint64 processId) override;
    bool hasFileOpenIn(qint64 processId, const QString &directory) override;
    bool pause(int ms) override;
    // Cancelling the shared object ends the current wait through its signal and every later wait
    // through its flag, until allowWaits().
    void cancelWaits() override { m_cancel.cancel(); }
    void allowWaits() override { m_cancel.allow(); }
    qint64 now() override { return m_clock.elapsed(); }

private:
    MailWaitCancel &m_cancel;
    QElapsedTimer m_clock;
};

class QtMailEnvironment : public MailEnvironment
{
public:
    QString variable(const QString &name) const override;
    QString findProgram(const QString &name) const override;
};

class QtMailClientFiles : public MailClientFiles
{
public:
    std::optional<QByteArray> read(const QString &path) const override;
    bool isDirectory(const QString &path) const override;
    QString linkTarget(const QString &path) const override;
    QString stamp(const QString &path) const override;
};

class QtMailClientChannels : public MailClientChannels
{
public:
    explicit QtMailClientChannels(const MailWaitCancel &cancel) : m_cancel(cancel) { }

    bool localSocketAnswers(const QString &path) override;
    bool hasSessionBus() override;
    bool busNameHasOwner(const QString &name) override;
    BusReply activateAction(const QString &service, const QString &objectPath, const QString &action,
        const QVariant &parameter, int limitMs) override;
    bool showsWindow(qint64 processId) override;

private:
    // The channels only read the cancel; the runner sets and clears it.
    const MailWaitCancel &m_cancel;
};

// All four, for the program's one DesktopMail.
struct QtMailSystem
{
    // Declared first, so it is constructed before the runner and channels that bind to it and
    // destroyed after them.
    MailWaitCancel cancel;
    QtMailProcessRunner runner {cancel};
    QtMailEnvironment environment;
    QtMailClientFiles files;
    QtMailClientChannels channels {cancel};

    // The references stay valid only while this QtMailSystem exists.
    MailSystem parts() { return {runner, environment, files, channels}; }
};
