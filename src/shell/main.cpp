#include "components/qtcomponentfactory.h"
#include "shell/framewindow.h"

#include <QApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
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
