#include "components/qtcomponentfactory.h"
#include "components/qtwebengine.h"
#include "core/memorytuning.h"
#include "shell/framewindow.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    keepLargeBuffersMapped();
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
    frame.load();
    frame.show();
    return app.exec();
}
