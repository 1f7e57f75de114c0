#pragma once

#include <QString>

class Clipboard;
class CommonDialog;
class InetTransfer;
class KeyboardEvents;
class MailAutomation;
class MousePointer;
class QWidget;
class SettingsStore;
class TextPane;
class UserMessages;
class WebEngine;
class WindowCapture;

// Where the windows get their hosted components. Each browser window creates new controls, parented to it;
// the frame creates the one common dialog; the rest are shared by the whole program.
class ComponentFactory
{
public:
    virtual ~ComponentFactory() = default;

    virtual WebEngine *createWebEngine(QWidget *window) = 0;
    virtual InetTransfer *createInetTransfer(QWidget *window) = 0;
    virtual TextPane *createTextPane(QWidget *window) = 0;
    virtual CommonDialog *createCommonDialog(QWidget *frame) = 0;

    virtual SettingsStore &settingsStore() = 0;
    virtual UserMessages &messages() = 0;
    virtual MousePointer &mousePointer() = 0;
    virtual Clipboard &clipboard() = 0;
    virtual KeyboardEvents &keyboardEvents() = 0;
    virtual WindowCapture &windowCapture() = 0;
    virtual MailAutomation &mailAutomation() = 0;

    // The directory the program runs from; the favourites file lives there.
    virtual QString programDirectory() const = 0;
    // Where the program saves files for the user (the engine settings' download directory).
    virtual QString downloadDirectory() const = 0;
};
