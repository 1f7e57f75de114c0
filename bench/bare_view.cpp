// The floor of the start-up benchmark: a bare QtWebEngine view, as small a program as shows a page. It reads
// the page from the same engine settings the browser reads ($XDG_CONFIG_HOME/tarnwick/engine.ini, HomePage),
// runs as the browser runs (sandbox off as root, shared OpenGL contexts) and shows the view maximised.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineView>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QSettings settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/tarnwick/engine.ini"),
        QSettings::IniFormat);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare view"));
    view.load(QUrl(settings.value(QStringLiteral("Engine/HomePage")).toString()));
    view.showMaximized();
    return app.exec();
}
