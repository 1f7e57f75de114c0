/*
 * Declares the Qt implementations of the four interfaces the mail support is given: running
 * programs, reading the process environment, inspecting files, and reaching mail clients over
 * local sockets and the session bus. QtMailSystem owns one of each and hands them out together as
 * a MailSystem.
 */
#pragma once

#include "components/mailsystem.h"

#include <QElapsedTimer>

// The real machine behind the mail client backends: programs through QProcess, the process environment,
// the file system, local sockets and the session bus.
class QtMailProcessRunner : public MailProcessRunner
{
public:
    // The clock starts with the runner, so now() counts milliseconds since construction, not
    // wall-clock time.
    QtMailProcessRunner() { m_clock.start(); }

    ProgramRun run(const QString &program, const QStringList &arguments, int limitMs) override;
    qint64 startDetached(const QString &program, const QStringList &arguments) override;
    bool isRunning(qint64 processId) override;
    bool pause(int ms) override;
    qint64 now() override { return m_clock.elapsed(); }

private:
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
    bool localSocketAnswers(const QString &path) override;
    bool hasSessionBus() override;
    bool busNameHasOwner(const QString &name) override;
    BusReply activateAction(const QString &service, const QString &objectPath, const QString &action,
        const QVariant &parameter, int limitMs) override;
};

// All four, for the program's one DesktopMail.
struct QtMailSystem
{
    QtMailProcessRunner runner;
    QtMailEnvironment environment;
    QtMailClientFiles files;
    QtMailClientChannels channels;

    // Holds references to these members, so it is valid only while this QtMailSystem lives.
    MailSystem parts() { return {runner, environment, files, channels}; }
};
