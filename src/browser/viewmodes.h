#pragma once

class BrowserMenus;
class LinkPanel;
class MousePointer;
class QWidget;
class TextPane;
class WebEngine;
class WebToolbar;

// Browser view (the engine) or text view (the text pane), and the commands each view allows. No variable
// holds the view: it is what the controls show.
class ViewModes
{
public:
    struct Parts
    {
        QWidget *window;
        WebEngine &engine;
        TextPane &textPane;
        LinkPanel &links;
        WebToolbar &toolbar;
        BrowserMenus &menus;
        MousePointer &pointer;
    };

    explicit ViewModes(Parts parts) : m(parts) { }

    // True selects the browser view's enabled states, false the text view's.
    void setBrowserMode(bool browserView);
    // The text pane in place of the engine, with the text view's enabled states; a failing step is skipped.
    void showTextView();
    // The engine in place of the text pane, the enabled states left as they are.
    void showBrowserView();
    // Returns to browser view with its enabled states; with the engine already shown it keeps the text pane's
    // text and the rows as they are.
    void restoreWebBrowser();

private:
    Parts m;
};
