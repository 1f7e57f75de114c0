#pragma once

#include "components/componentfactory.h"
#include "fakedesktop.h"
#include "fakedialogs.h"
#include "fakemail.h"
#include "fakemessages.h"
#include "memorysettingsstore.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

// What every test factory hands out as test doubles: the common dialog, the settings store, the messages,
// the desktop's components (writing into one log), the mail client, and a temporary program directory. A
// factory built on it adds the window's controls and the mouse pointer.
class TestDoublesFactory : public ComponentFactory
{
public:
    CommonDialog *createCommonDialog(QWidget *frame) override;
    SettingsStore &settingsStore() override { return storeInUse ? *storeInUse : store; }
    UserMessages &messages() override { return messageLog; }
    Clipboard &clipboard() override { return clipboardData; }
    KeyboardEvents &keyboardEvents() override { return keyboard; }
    WindowCapture &windowCapture() override { return capture; }
    MailAutomation &mailAutomation() override { return mail; }
    QString programDirectory() const override { return directory.path(); }
    QString downloadDirectory() const override { return directory.filePath(QStringLiteral("Downloads")); }

    QString favoritesPath() const { return directory.filePath(QStringLiteral("Favorites.txt")); }

    QPointer<FakeCommonDialog> dialog;
    MemorySettingsStore store;
    SettingsStore *storeInUse = nullptr; // the window's store in place of `store` (which it may wrap)
    FakeMessages messageLog;
    // What the desktop fakes were asked, in order.
    QStringList desktopLog;
    FakeClipboard clipboardData {desktopLog};
    FakeWindowCapture capture {desktopLog};
    FakeKeyboardEvents keyboard {capture, clipboardData, desktopLog};
    FakeMailAutomation mail;
    QTemporaryDir directory;
};
