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
// Presses its default button and waits until it has gone.
bool dismissMessageBox(BrowserProcess &browser, const QString &box, int timeoutMs);

} // namespace DesktopWindows
