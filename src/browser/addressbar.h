#pragma once

class MousePointer;
class QString;
class RecentUrlMenu;
class ViewModes;
struct BrowserControls;
struct BrowserState;

// The address box, navigation requests and what the window shows of the engine's progress: the caption, the
// address list of completed navigations and the busy timer.
class AddressBar
{
public:
    AddressBar(BrowserControls &controls, BrowserState &state, ViewModes &viewModes, RecentUrlMenu &history,
        MousePointer &pointer)
        : c(controls), m_state(state), m_viewModes(viewModes), m_history(history), m_pointer(pointer)
    { }

    void navigateTo(const QString &address);
    // The address box's Click: a pick from its list, code setting its position, or Enter.
    void click();
    void keyPress(int keyAscii);
    void downloadComplete();
    void navigateComplete2();
    void timerTick();
    // The Stop command: the progress bar and the busy timer stop with the engine.
    void stop();

private:
    BrowserControls &c;
    BrowserState &m_state;
    ViewModes &m_viewModes;
    RecentUrlMenu &m_history;
    MousePointer &m_pointer;
};
