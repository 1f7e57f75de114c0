#include "components/engine/qtwebengine.h"
#include "components/qtcomponentfactory.h"
#include "core/appinfo.h"
#include "core/commandline.h"
#include "core/memorytuning.h"
#include "shell/framewindow.h"
#include "shell/instancechannel.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// How long a second start waits for the running program to take its address.
constexpr int HandOverTimeLimitMs = 10000;

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString versions()
{
    const EngineAge age = QtWebEngine::engineAge();
    return QStringLiteral("%1\nQt %2\nWeb engine: Chromium %3, security fixes up to Chromium %4\n")
        .arg(
            AppInfo::title(), QString::fromLatin1(qVersion()), age.chromiumVersion, age.securityPatchVersion);
}

// Answers the options that end the program at once: the usage, the versions, an unknown option. Returns the
// exit status, or -1 to go on with the start.
int answerAtOnce(const CommandLine &line)
{
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(versions()), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "tarnwick: %s\n\n%s", qPrintable(line.error), qPrintable(CommandLine::usage()));
        return 2;
    case CommandLine::Action::Start:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const CommandLine line = CommandLine::parse(argumentsOf(argc, argv), QDir::currentPath());
    if (const int status = answerAtOnce(line); status >= 0)
        return status;

    InstanceChannel channel(InstanceChannel::defaultDirectory());
    if (!line.newInstance) {
        channel.lockStart();
        if (const std::optional<int> status
            = HandOverClient::endOfStart(channel.handOver(line.address, HandOverTimeLimitMs)))
            return *status;
    }

    tuneMemoryAllocator();
    // The engine describes its set-up in twenty lines on every start; real warnings still come through, and
    // QT_LOGGING_RULES=qt.webenginecontext.info=true brings the description back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    if (const EngineAge age = QtWebEngine::engineAge(); age.outdated)
        std::fprintf(stderr, "tarnwick: %s\n", qPrintable(age.warning()));
    // The engine's sandbox cannot run as root; everywhere else it stays on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("tarnwick: running as root, so the web engine's sandbox is off\n", stderr);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnwick"));
    QApplication::setDesktopFileName(QStringLiteral("tarnwick"));

    QtComponentFactory components;
    FrameWindow frame(components);
    components.setDialogParent(&frame);
    if (!line.newInstance) {
        if (!channel.listen())
            std::fputs("tarnwick: cannot take addresses from later starts\n", stderr);
        QObject::connect(&channel, &InstanceChannel::addressReceived, &frame, &FrameWindow::openAddress);
    }
    frame.load(line.address);
    frame.show();
    // The keyboard goes to the new window at once, as to any program the user just started; without a window
    // manager nobody else would give it.
    frame.activateWindow();
    return app.exec();
}
