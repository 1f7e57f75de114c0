#pragma once

#include "components/mail/mailsystem.h"

class MailWaitCancel;

// Runs a program to its end while the window's events keep running, waiting at most `limitMs`. A program that
// takes longer, or whose wait is cancelled, is left running and is reaped whenever it ends: a mail client's
// command that finds no instance to hand its request to becomes the instance the user goes on using. The
// program is started with posix_spawn, so that it shares the browser's memory until it runs: a copy of a
// process as big as the browser would take a good part of the time a mail client's own command needs. Its
// output is kept in memory rather than a pipe, which a program left running could write into after the
// browser has gone; it reads nothing and its errors go nowhere.
ProgramRun runProgram(const QString &program, const QStringList &arguments, int limitMs,
    const MailWaitCancel *cancel = nullptr);
