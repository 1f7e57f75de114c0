#pragma once

#include <QString>
#include <memory>

class AppError;
class Clipboard;
class CommonDialog;
class KeyboardEvents;
class ToolWindow;
class UserMessages;
class WebEngine;
class WindowCapture;
struct ToolState;

// The Copy commands: print the browser window, capture the active window to a picture file (directly or after
// a clipboard test), and save the page as text.
class DesktopTools
{
public:
    struct Parts
    {
        ToolWindow &window;
        ToolState &state;
        WebEngine &engine;
        CommonDialog &dialog;
        Clipboard &clipboard;
        KeyboardEvents &keyboard;
        WindowCapture &capture;
        UserMessages &messages;
        QString downloadDirectory;
    };

    explicit DesktopTools(Parts parts) : m(std::move(parts)) { }

    // Each reports its failures under `reportName`; a cancelled dialog is no failure.
    void printDesktop(const QString &reportName);
    void captureDesktop(const QString &reportName);
    void saveDesktopFromClip(const QString &reportName);
    // The page's text into a new file in the download directory, named after the page.
    void saveScreenText(const QString &reportName);

private:
    // The body of both capture commands: ask for a file name, capture the active window through the
    // clipboard and save it there.
    void captureToChosenFile();
    void pressAltPrintScreen();
    bool clipboardHoldsPicture() const;
    void reportUnlessCancelled(const QString &procedureName, const AppError &error);

    Parts m;
    // Expires with this object: a command that let events run asks it whether the window is still there.
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};
