#include "components/qtcomponentfactory.h"

#include "components/app/qtcommondialog.h"
#include "components/engine/browserprofile.h"
#include "components/engine/qtwebengine.h"
#include "components/network/qtinettransfer.h"
#include "components/pages/desktopnotifications.h"
#include "components/text/qttextpane.h"
#include "store/inisettingsstore.h"
#include "store/queuedsettingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineProfile>

namespace {

// The settings file is read while the windows and the engine are set up, in case it is a large one, and
// written on a thread of its own, so that a large one never holds the window.
std::unique_ptr<SettingsStore> openSettingsStore()
{
    auto file = std::make_unique<IniSettingsStore>(IniSettingsStore::defaultFilePath());
    file->readAhead();
    return std::make_unique<QueuedSettingsStore>(std::move(file));
}

} // namespace

QtComponentFactory::QtComponentFactory() : m_settingsStore(openSettingsStore()) { }
QtComponentFactory::~QtComponentFactory() = default;

QWebEngineProfile *QtComponentFactory::profile()
{
    if (m_profile)
        return m_profile;
    // A named profile keeps cookies and storage under the XDG data directory and its cache under the XDG
    // cache.
    m_profile = new BrowserProfile(QStringLiteral("default"), QCoreApplication::instance());
    // The notifications of the sites the user let show them appear on the desktop.
    DesktopNotifications::presentFor(m_profile);
    return m_profile;
}

WebEngine *QtComponentFactory::createWebEngine(QWidget *window)
{
    return new QtWebEngine(profile(), EngineSettings::load(), window);
}

InetTransfer *QtComponentFactory::createInetTransfer(QWidget *window)
{
    return new QtInetTransfer(EngineSettings::load().linkedDocumentLimit, window);
}

TextPane *QtComponentFactory::createTextPane(QWidget *window)
{
    return new QtTextPane(window);
}

CommonDialog *QtComponentFactory::createCommonDialog(QWidget *frame)
{
    return new QtCommonDialog(frame);
}

SettingsStore &QtComponentFactory::settingsStore()
{
    return *m_settingsStore;
}

QString QtComponentFactory::programDirectory() const
{
    return QCoreApplication::applicationDirPath();
}

QString QtComponentFactory::downloadDirectory() const
{
    return EngineSettings::load().downloadDirectory;
}
