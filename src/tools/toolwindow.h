#pragma once

#include <QString>

class AppError;
class QWidget;

// What the tools need of the browser window around them. The window's pieces answer; the tools never write
// into the window's widgets themselves.
class ToolWindow
{
public:
    virtual ~ToolWindow() = default;

    // The browser window itself, as printed and captured.
    virtual QWidget *widget() = 0;
    // The address box's text.
    virtual QString addressText() const = 0;

    // The link panel and its list.
    virtual void showLinkPanel() = 0;
    virtual void clearLinks() = 0;
    virtual void addLink(const QString &address) = 0;
    // Chooses entry 0, which puts it into the link box.
    virtual void chooseFirstLink() = 0;
    // The link box's text: the chosen entry or what the user typed.
    virtual QString linkText() const = 0;

    // Text view: the text pane in place of the engine, with the text view's enabled states.
    virtual void showTextView() = 0;
    // The engine in place of the text pane; the enabled states stay as they are.
    virtual void showBrowserView() = 0;
    // The error report box: the procedure's name, CR LF, the error number, five spaces, the description.
    virtual void ErrMsgProc(const QString &procedureName, const AppError &error) = 0;
};
