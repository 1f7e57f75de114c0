#pragma once

#include "browser/browserstate.h"
#include "components/app/untrappedguard.h"
#include "shell/framefullscreen.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class BrowserWindow;
class CommonDialog;
class ComponentFactory;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;

// The frame window: a multiple-document frame hosting the one browser window, with its own toolbar, status
// bar, common dialog and File menu.
class FrameWindow : public QMainWindow
{
    Q_OBJECT
public:
    using ProgramEnd = std::function<void()>;

    // `endProgram` ends the program at once; by default it leaves the event loop.
    explicit FrameWindow(ComponentFactory &components, ProgramEnd endProgram = {});
    ~FrameWindow() override;

    // The frame's Load: maximised, with the browser window shown (its load sequence runs inside). A start
    // address is shown instead of the home page.
    void load(const QString &startAddress = {});
    // File > Web browser and the toolbar button: shows the browser window, loading it when it is closed.
    void showBrowserWindow(const QString &startAddress = {});
    // An address handed over by another start: shown in the browser window (loaded again when it was closed),
    // which comes to the front; an empty address only brings the window forward.
    void openAddress(const QString &address);
    // File > Exit: ends the program without any window's close steps.
    void exitProgram();

    BrowserWindow *browserWindow() const;
    QToolBar *frameToolBar() const { return m_toolBar; }
    QStatusBar *statusBar1() const { return m_statusBar; }
    CommonDialog *commonDialog1() const { return m_commonDialog; }
    QMdiArea *mdiArea() const { return m_mdiArea; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showFrameMenus();
    void showBrowserMenus();

    ComponentFactory &m_components;
    ProgramEnd m_endProgram;
    UntrappedGuard m_guard;
    BrowserState m_browserState;
    QMdiArea *m_mdiArea = nullptr;
    CommonDialog *m_commonDialog = nullptr;
    QToolBar *m_toolBar = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QMenu *m_fileMenu = nullptr;
    QPointer<QMdiSubWindow> m_browserSubWindow;
    FrameFullScreen m_fullScreen {*this};
    bool m_ending = false;
    bool m_leftForAnotherProgram = false;
};
