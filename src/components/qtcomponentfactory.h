#pragma once

#include "components/componentfactory.h"
#include "components/messageboxmessages.h"

#include <memory>

class QWebEngineProfile;

// The real components: QtWebEngine with a persistent profile, the network, the per-user settings file.
class QtComponentFactory : public ComponentFactory
{
public:
    QtComponentFactory();
    ~QtComponentFactory() override;

    WebEngine *createWebEngine(QWidget *window) override;
    InetTransfer *createInetTransfer(QWidget *window) override;
    TextPane *createTextPane(QWidget *window) override;

    SettingsStore &settingsStore() override;
    UserMessages &messages() override { return m_messages; }
    // Message boxes are modal to this window.
    void setDialogParent(QWidget *window) { m_messages.setParent(window); }
    QString programDirectory() const override;

private:
    QWebEngineProfile *profile();

    MessageBoxMessages m_messages;
    std::unique_ptr<SettingsStore> m_settingsStore;
    QWebEngineProfile *m_profile = nullptr;
};
