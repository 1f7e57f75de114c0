/*
 * Declares the factory that hands the program its live components. Services shared by all windows
 * are members handed out by reference. Engines, transfers, text panes and dialogs are created anew
 * for each window. The engine profile is made on the first request and then reused.
 */
#pragma once

#include "components/app/messageboxmessages.h"
#include "components/app/qtmousepointer.h"
#include "components/componentfactory.h"
#include "components/desktop/qtclipboard.h"
#include "components/desktop/qtkeyboardevents.h"
#include "components/desktop/qtwindowcapture.h"
#include "components/mail/desktopmail.h"
#include "components/mail/qtmailsystem.h"

#include <memory>

class QWebEngineProfile;

// The real components: QtWebEngine with a persistent profile, the network, the per-user settings file, the
// system clipboard and the user's desktop mail client.
class QtComponentFactory : public ComponentFactory
{
public:
    QtComponentFactory();
    ~QtComponentFactory() override;

    WebEngine *createWebEngine(QWidget *window) override;
    InetTransfer *createInetTransfer(QWidget *window) override;
    TextPane *createTextPane(QWidget *window) override;
    CommonDialog *createCommonDialog(QWidget *frame) override;

    SettingsStore &settingsStore() override;
    UserMessages &messages() override { return m_messages; }
    MousePointer &mousePointer() override { return m_mousePointer; }
    Clipboard &clipboard() override { return m_clipboard; }
    KeyboardEvents &keyboardEvents() override { return m_keyboard; }
    WindowCapture &windowCapture() override { return m_windowCapture; }
    MailAutomation &mailAutomation() override { return m_mail; }
    // Message boxes are modal to this window.
    void setDialogParent(QWidget *window) { m_messages.setParent(window); }
    QString programDirectory() const override;
    QString downloadDirectory() const override;

private:
    QWebEngineProfile *profile();

    MessageBoxMessages m_messages;
    QtMousePointer m_mousePointer;
    QtClipboard m_clipboard;
    QtWindowCapture m_windowCapture;
    // Must stay declared after m_windowCapture and m_clipboard: members are built in declaration
    // order, and this one keeps references to both.
    QtKeyboardEvents m_keyboard {m_windowCapture, m_clipboard};
    QtMailSystem m_mailSystem;
    // Built after m_mailSystem, whose parts it is given by reference.
    DesktopMail m_mail {m_mailSystem.parts()};
    std::unique_ptr<SettingsStore> m_settingsStore;
    // Set by profile() on first use; the profile is parented to the application object, not owned
    // by this factory.
    QWebEngineProfile *m_profile = nullptr;
};
