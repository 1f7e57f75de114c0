#pragma once

#include <functional>

class AddressBar;
class DesktopTools;
class DocumentTools;
class FavoritesRow;
class MailFolders;
class QObject;
class ViewModes;
class WebEngine;
class WindowLayout;

// The handlers of the command table: each hands the command to the piece or tool that carries it.
class BrowserCommands
{
public:
    struct Targets
    {
        WebEngine &engine;
        AddressBar &addressBar;
        ViewModes &viewModes;
        FavoritesRow &favorites;
        WindowLayout &layout;
        DocumentTools &documents;
        DesktopTools &desktop;
        MailFolders &mail;
        QObject *form; // the window, as Options > Statusbar reaches it by name
        std::function<void()> exitWindow; // Go > Exit closes the window
    };

    explicit BrowserCommands(Targets targets) : t(std::move(targets)) { }

    void goBack();
    void goForward();
    void stop();
    void refresh();
    void goHome();
    void exitWindow();
    void goSearch();
    void showFavoritesList();
    void toggleToolbar();
    void toggleStatusbar();
    void printDesktop();
    void captureDesktop();
    void saveDesktopFromClip();
    void saveTextFromClip();
    void mailInbox();
    void mailOutbox();
    void mailContacts();
    void displayCurrentHtmlDoc();
    void listLinks();
    void displayLinkHtmlDoc();
    void printHtmlDoc();
    void saveHtmlDoc();
    void restoreWebBrowser();

private:
    Targets t;
};
