#pragma once

class QObject;
class QWidget;
struct BrowserControls;

// Sizes the controls to the window and carries the Options menu's display toggles.
class WindowLayout
{
public:
    WindowLayout(BrowserControls &controls, QWidget *frameStatusBar)
        : c(controls), m_frameStatusBar(frameStatusBar)
    { }

    // What the window system does for the rows aligned to the top: stack them and stretch them to the width.
    void stackTopRows();
    // The Resize handler: stretches the combo boxes and sizes the engine and the text pane.
    void resize();
    // Options > Toolbar.
    void toggleToolbar();
    // The Options menu opens: both check marks follow what is shown.
    void optionsMenuOpened();
    // Options > Statusbar, reaching the form's menu item and its check mark by name.
    void optionsStatusbarProc(QObject *form);

private:
    BrowserControls &c;
    QWidget *m_frameStatusBar;
};
