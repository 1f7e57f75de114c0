#pragma once

#include "browserprocess.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>

// Whether a benchmark that starts built programs can run here: a display to run them on, and each program
// built. Says why not when it cannot; the benchmark then ends without figures.
inline bool builtProgramsCanRun(const char *benchmark, const QStringList &programs)
{
    if (!BrowserProcess::hasDisplay()) {
        std::printf("%s: skipped, no X display (scripts/run-benchmarks provides one)\n", benchmark);
        return false;
    }
    for (const QString &program : programs) {
        if (!QFileInfo(program).isExecutable()) {
            std::printf("%s: skipped, %s is not built\n", benchmark, qPrintable(program));
            return false;
        }
    }
    return true;
}
