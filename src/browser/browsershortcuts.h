#pragma once

#include <QList>
#include <QObject>
#include <functional>

class AddressBar;
class CommandDispatcher;
class FindBar;
class PageFullScreen;
class QString;
class QWidget;
class UntrappedGuard;
class WebEngine;
class WebToolbar;
class QKeySequence;
struct Command;

// The keys of every desktop browser, as shortcuts of the browser window: the keys of the command table's rows
// and the window's own (address box, find row, zoom, Esc). A command's key presses its toolbar button through
// the dispatcher, so it acts only where the button is enabled; keys that a focused page takes for itself
// (typing in a form) stay with the page.
class BrowserShortcuts : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window;
        const QList<Command> &commands;
        WebToolbar &toolbar;
        CommandDispatcher &dispatcher;
        AddressBar &addressBar;
        FindBar &find;
        WebEngine &engine;
        PageFullScreen &fullScreen;
        const UntrappedGuard &guard;
    };

    explicit BrowserShortcuts(Parts parts);

    // The zoom steps of the page, from a quarter to five times its size.
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // Leaves full screen, else stops a loading page, else closes the find row.
    void escape();

protected:
    // Esc stays with the focused control (a page's own Esc, the address box's) unless the window has a use
    // for it; deciding before the shortcut is looked up means the key is never taken and sent on again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether escape() has something to do: full screen to leave, a load to stop, the find row to close.
    bool takesEscape() const;
    void addShortcut(const QKeySequence &key, std::function<void()> action);
    void press(const QString &key);
    void zoomBy(int steps);

    Parts m;
};
