#pragma once

#include "tools/toolwindow.h"

class AddressBar;
class LinkPanel;
class UserMessages;
class ViewModes;

// The browser window as the tools see it: each request goes to the piece that owns the control.
class BrowserToolWindow : public ToolWindow
{
public:
    struct Parts
    {
        QWidget *window;
        AddressBar &addressBar;
        LinkPanel &links;
        ViewModes &viewModes;
        UserMessages &messages;
    };

    explicit BrowserToolWindow(Parts parts) : m(parts) { }

    QWidget *widget() override { return m.window; }
    QString addressText() const override;
    void showLinkPanel() override;
    void clearLinks() override;
    void addLink(const QString &address) override;
    void chooseFirstLink() override;
    QString linkText() const override;
    void showTextView() override;
    void showBrowserView() override;
    void ErrMsgProc(const QString &procedureName, const AppError &error) override;

private:
    Parts m;
};
