#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line: `tarnwick [OPTIONS] [URL]`.
struct CommandLine
{
    enum class Action {
        Start, // start the browser (or hand the address to the running one)
        Help, // print the usage and end
        Version, // print the versions and end
        Refuse, // print `error` and the usage to standard error and end with status 2
    };

    Action action = Action::Start;
    // What to show instead of the home page: a typed address, or a `file:` URL for a local file; empty for
    // the ordinary start.
    QString address;
    // Start a program of its own even when one runs already.
    bool newInstance = false;
    QString error;

    // `arguments` without the program's name; `workingDirectory` resolves relative file paths.
    static CommandLine parse(const QStringList &arguments, const QString &workingDirectory);
    static QString usage();
};
