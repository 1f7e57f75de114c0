// The `tarnwick` command. A start that only hands an address to the running program loads QtCore and no
// more, which makes it several times quicker than loading the window and the engine; every other start
// becomes the browser program beside this one, with the same arguments and the same process.

#include "core/commandline.h"
#include "core/handoverclient.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// How long a start waits for the running program to take its address.
constexpr int HandOverTimeLimitMs = 10000;
constexpr const char *BrowserProgramName = "tarnwick-browser";

// What became of the address given to the running program; a start that is not a plain one, or finds none
// running, is left to the browser program, which knows every answer.
HandOverClient::Delivery handOver(int argc, char *argv[])
{
    // The browser program says what it has to say about the runtime directory; saying it twice helps nobody.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(arguments, QDir::currentPath());
    const HandOverClient::Delivery delivery = line.action == CommandLine::Action::Start && !line.newInstance
        ? HandOverClient::deliver(
            HandOverClient::socketPath(HandOverClient::defaultDirectory()), line.address, HandOverTimeLimitMs)
        : HandOverClient::Delivery::NoneRunning;
    qInstallMessageHandler(nullptr);
    return delivery;
}

// The browser program's path: beside this one, which keeps its favourites there too.
QByteArray browserProgram()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    self[length] = '\0';
    const QByteArray path(self, length);
    return path.left(path.lastIndexOf('/') + 1) + BrowserProgramName;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = HandOverClient::endOfStart(handOver(argc, argv)))
        return *status;
    const QByteArray browser = browserProgram();
    if (!browser.isEmpty())
        ::execv(browser.constData(), argv);
    std::fprintf(stderr, "tarnwick: cannot start %s: %s\n",
        browser.isEmpty() ? BrowserProgramName : browser.constData(), std::strerror(errno));
    return 1;
}
