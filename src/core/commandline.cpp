/*
 * Turns the program's arguments into one CommandLine. parse walks them once, sorting options from
 * addresses, then checks the single address and resolves it through startAddress. --help wins over
 * --version in either order. Any unknown option ends parsing at once with a Refuse result built by
 * refused. Addresses are checked only while the action stays Start, so "--help a b" still gives
 * the help.
 */
#include "core/commandline.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Only action and error are set, so address and newInstance keep their defaults in every refusal.
CommandLine refused(const QString &error)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = error;
    return line;
}

// A path to a file that exists is opened as that file; anything else is an address, read as a typed one.
QString startAddress(const QString &argument, const QString &workingDirectory)
{
    if (argument.contains(QLatin1String("://")))
        return argument;
    // A relative argument is resolved against workingDirectory, not against the process's current
    // directory.
    const QFileInfo file(QDir(workingDirectory), argument);
    // The empty check keeps an empty argument from being looked up as a file.
    if (!argument.isEmpty() && file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
    return argument;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments, const QString &workingDirectory)
{
    CommandLine line;
    bool optionsEnded = false;
    QStringList addresses;
    for (const QString &argument : arguments) {
        // A lone "-", and everything after "--", counts as an address: "tarnwick -- -x" opens the
        // address "-x" instead of refusing it.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            addresses << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Help is set without a check so that it overrides an earlier --version, while
            // --version below leaves an earlier Help alone.
            line.action = Action::Help;
        } else if (argument == QLatin1String("--version")) {
            if (line.action != Action::Help)
                line.action = Action::Version;
        } else if (argument == QLatin1String("--new-instance")) {
            line.newInstance = true;
        } else {
            // Parsing stops at the first unknown option, even before a later --help is seen.
            return refused(QStringLiteral("unknown option '%1'").arg(argument));
        }
    }
    // Help and Version end the program, so extra or odd addresses don't matter for them.
    if (line.action != Action::Start)
        return line;
    // Two addresses, as in "tarnwick a b", give "one address at a time, not 2".
    if (addresses.size() > 1)
        return refused(QStringLiteral("one address at a time, not %1").arg(addresses.size()));
    if (!addresses.isEmpty()) {
        if (addresses.first().trimmed().isEmpty())
            return refused(QStringLiteral("the address is empty"));
        // A script address would run in the page the window shows, on another program's say.
        if (addresses.first().trimmed().startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
            return refused(QStringLiteral("script addresses are not opened from the command line"));
        // The untrimmed argument is passed on, so a file name with spaces around it is looked up
        // as written.
        line.address = startAddress(addresses.first(), workingDirectory);
    }
    return line;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: tarnwick [OPTIONS] [URL]\n"
        "\n"
        "Starts the browser on URL, or on its home page when none is given. URL is an address as typed in "
        "the\n"
        "address box, or the path of a local file. When the browser already runs for this user, the address "
        "is\n"
        "shown in its window and this command ends.\n"
        "\n"
        "Options:\n"
        "  -h, --help        show this text and end\n"
        "  --version         show the program's, Qt's and the web engine's versions and end\n"
        "  --new-instance    start a separate program even when one already runs\n"
        "\n"
        "Files:\n"
        "  Favorites.txt                             beside the program: the favourites list\n"
        "  $XDG_CONFIG_HOME/tarnwick/settings.ini    recent addresses\n"
        "  $XDG_CONFIG_HOME/tarnwick/engine.ini      home page, search page, download directory\n"
        "  $XDG_DATA_HOME/tarnwick/                  cookies and site storage\n"
        "  $XDG_CACHE_HOME/tarnwick/                 the web cache\n");
}
