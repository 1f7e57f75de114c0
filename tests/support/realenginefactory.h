#pragma once

#include "components/componentfactory.h"
#include "components/enginesettings.h"
#include "fakecomponents.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

class QWebEngineProfile;
class QtWebEngine;

// The real engine, transfer and text pane, with an off-the-record profile; messages, the settings store and
// the program directory stay test doubles.
class RealEngineFactory : public ComponentFactory
{
public:
    explicit RealEngineFactory(EngineSettings settings);

    WebEngine *createWebEngine(QWidget *window) override;
    InetTransfer *createInetTransfer(QWidget *window) override;
    TextPane *createTextPane(QWidget *window) override;
    SettingsStore &settingsStore() override { return store; }
    UserMessages &messages() override { return messageLog; }
    QString programDirectory() const override { return directory.path(); }

    QPointer<QtWebEngine> engine;
    MemorySettingsStore store;
    FakeMessages messageLog;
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
