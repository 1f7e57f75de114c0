#pragma once

#include <QPointer>
#include <memory>

class CommonDialog;
class MailApplication;
class MailFolder;
class MailNameSpace;

// The browser window's variables that the tools write: the dialog in use and the mail client's objects.
struct ToolState
{
    QPointer<CommonDialog> moDialog;
    std::shared_ptr<MailApplication> moOutlook;
    std::shared_ptr<MailNameSpace> moNameSpace;
    std::shared_ptr<MailFolder> moFolder;
};
