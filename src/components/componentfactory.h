#pragma once

#include <QString>

class InetTransfer;
class QWidget;
class SettingsStore;
class TextPane;
class UserMessages;
class WebEngine;

// Where the windows get their hosted components. Each browser window creates new controls, parented to it.
class ComponentFactory
{
public:
    virtual ~ComponentFactory() = default;

    virtual WebEngine *createWebEngine(QWidget *window) = 0;
    virtual InetTransfer *createInetTransfer(QWidget *window) = 0;
    virtual TextPane *createTextPane(QWidget *window) = 0;

    virtual SettingsStore &settingsStore() = 0;
    virtual UserMessages &messages() = 0;
    // The directory the program runs from; the favourites file lives there.
    virtual QString programDirectory() const = 0;
};
