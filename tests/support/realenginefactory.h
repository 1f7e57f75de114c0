#pragma once

#include "components/componentfactory.h"
#include "components/qtmousepointer.h"
#include "core/enginesettings.h"
#include "fakecomponents.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

class QWebEngineProfile;
class QtWebEngine;

// The real engine, transfer, text pane and mouse pointer, with an off-the-record profile; the dialogs,
// messages, the settings store, the desktop's components and the program directory stay test doubles.
class RealEngineFactory : public ComponentFactory
{
public:
    explicit RealEngineFactory(EngineSettings settings);

    WebEngine *createWebEngine(QWidget *window) override;
    InetTransfer *createInetTransfer(QWidget *window) override;
    TextPane *createTextPane(QWidget *window) override;
    CommonDialog *createCommonDialog(QWidget *frame) override;
    SettingsStore &settingsStore() override { return store; }
    UserMessages &messages() override { return messageLog; }
    MousePointer &mousePointer() override { return pointer; }
    Clipboard &clipboard() override { return clipboardData; }
    KeyboardEvents &keyboardEvents() override { return keyboard; }
    WindowCapture &windowCapture() override { return capture; }
    MailAutomation &mailAutomation() override { return mail; }
    QString programDirectory() const override { return directory.path(); }
    QString downloadDirectory() const override { return directory.filePath(QStringLiteral("Downloads")); }

    QPointer<QtWebEngine> engine;
    QPointer<FakeCommonDialog> dialog;
    MemorySettingsStore store;
    FakeMessages messageLog;
    QtMousePointer pointer;
    FakeClipboard clipboardData;
    FakeKeyboardEvents keyboard;
    FakeWindowCapture capture;
    FakeMailAutomation mail;
    QTemporaryDir directory;

private:
    EngineSettings m_settings;
    QWebEngineProfile *m_profile = nullptr;
};

// Prepares the process for the engine as the program does, then runs the test object.
int runEngineTest(int argc, char **argv, QObject *test);

#define TARNWICK_ENGINE_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        TestObject test;                                                                                     \
        return runEngineTest(argc, argv, &test);                                                             \
    }
