#pragma once

class MailAutomation;
class MousePointer;
class QString;
class ToolWindow;
struct ToolState;

// The Mail commands: the Inbox, Outbox and Contacts of the user's desktop mail client, in its own window.
class MailFolders
{
public:
    struct Parts
    {
        ToolWindow &window;
        ToolState &state;
        MailAutomation &mail;
        MousePointer &pointer;
    };

    explicit MailFolders(Parts parts) : m(parts) { }

    void OutlookLogon(const QString &folderName);

private:
    [[maybe_unused]] Parts m; // used once the commands are built
};
