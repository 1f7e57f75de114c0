#pragma once

#include <QString>
#include <QStringList>

class BrowserProcess;

// Windows on the X display as a person sees them, through xdotool: for tests whose commands open windows of
// the program (message boxes) or of other programs (a mail client).
namespace DesktopWindows {

// Visible windows matching all these xdotool search criteria ("--pid", "123", "--name", "^Inbox$").
QStringList visible(const QStringList &criteria);
// Waits for a visible window with exactly this title, of any program.
bool waitForTitle(const QString &title, int timeoutMs);

// Whether a window manager runs on the display (it names its check window on the root window).
bool hasWindowManager();
// The window with the keyboard: the window manager's active window, else the X input focus.
QString activeWindow();
// Whether a window of this process is in front as the user sees it: one shows and, under a window manager, it
// is the active window. A window manager gives the keyboard to a window as it comes up and
// to a client that asks to be shown: keys typed for the browser before that happens go to the other program.
// Without one, nothing hands the keyboard over, and a window that shows is enough.
bool showsInFront(qint64 processId);

// Opens one of the browser's menus by its mnemonic ("alt+m") and waits until it shows; a command still at
// work holds the key back until it is done. The open menu then has the keyboard: pressKey() picks its items.
bool openMenu(BrowserProcess &browser, const QString &menuKey, int timeoutMs);
bool pressKey(const QString &key);

// The browser's message box (a window of the program titled exactly with the application's title), once it
// shows; an empty text when none does.
QString waitForMessageBox(BrowserProcess &browser, int timeoutMs);
// Whether the box shows this text: its text as it appears on screen is compared with the same text in a
// message box of this test's own making (X offers no way to read another program's text).
bool messageBoxShows(const QString &box, const QString &text);
// Waits until the box has the keyboard, as a box that reports on the user's command takes it over any other
// program's window.
bool waitForMessageBoxInFront(const QString &box, int timeoutMs);
// Presses its default button and waits until it has gone.
bool dismissMessageBox(BrowserProcess &browser, const QString &box, int timeoutMs);

} // namespace DesktopWindows
