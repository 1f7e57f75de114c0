#pragma once

#include "components/app/qtmousepointer.h"
#include "core/enginesettings.h"
#include "testdoublesfactory.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

class BrowserProfile;
class QtWebEngine;

// The real engine, transfer, text pane and mouse pointer, with an off-the-record profile; the rest stay the
// test doubles.
class RealEngineFactory : public TestDoublesFactory
{
public:
    explicit RealEngineFactory(EngineSettings settings);

    WebEngine *createWebEngine(QWidget *window) override;
    InetTransfer *createInetTransfer(QWidget *window) override;
    TextPane *createTextPane(QWidget *window) override;
    MousePointer &mousePointer() override { return pointer; }

    QPointer<QtWebEngine> engine;
    QtMousePointer pointer;

private:
    EngineSettings m_settings;
    BrowserProfile *m_profile = nullptr;
};

// Waits until the profile has deleted the pages of the windows that went. A test that deletes its own profile
// right after a window waits for this first: the profile would delete them at once, in the order it avoids.
bool waitForEndedPages(const BrowserProfile &profile);

// Prepares the process for the engine as the program does, then runs the test object.
int runEngineTest(int argc, char **argv, QObject *test);

#define TARNWICK_ENGINE_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        TestObject test;                                                                                     \
        return runEngineTest(argc, argv, &test);                                                             \
    }
