#pragma once

#include "components/mailsystem.h"

// Runs a program to its end while the window's events keep running, and kills it after `limitMs`. The program
// is started with posix_spawn, so that it shares the browser's memory until it runs: a copy of a process as
// big as the browser would take a good part of the time a mail client's own command needs. Its output is
// kept; it reads nothing and its errors go nowhere.
ProgramRun runProgram(const QString &program, const QStringList &arguments, int limitMs);
