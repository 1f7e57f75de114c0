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

    // Attaches to the mail client or starts it, logs on, shows the folder that the text names ("Inbox",
    // "Outbox" or "Contacts", in any letter case; any other text shows none) and logs off. Every failure
    // after the attempt to attach or start is shown in the error report box.
    void OutlookLogon(const QString &folderName);

private:
    void OpenInbox();
    void OpenOutbox();
    void OpenContacts();
    void OutlookLogoff();

    Parts m;
};
