#pragma once

class MousePointer;
struct BrowserControls;

// Browser view (the engine) or text view (the text pane), and the commands each view allows. No variable
// holds the view: it is what the controls show.
class ViewModes
{
public:
    ViewModes(BrowserControls &controls, MousePointer &pointer) : c(controls), m_pointer(pointer) { }

    // True selects the browser view's enabled states, false the text view's.
    void setBrowserMode(bool browserView);
    // Returns to browser view; with the engine already shown it only hides the text pane.
    void restoreWebBrowser();

private:
    BrowserControls &c;
    MousePointer &m_pointer;
};
