#pragma once

#include "components/desktop/keyboardevents.h"

#include <set>

class Clipboard;
class WindowCapture;

// Keeps the state of the keys it was given. PrintScreen pressed while Alt is down puts a picture of the
// active window on the clipboard at once, as the desktop does for that combination; every other key and
// sequence only changes the key state. PrintScreen needs no release to be pressed again.
class QtKeyboardEvents : public KeyboardEvents
{
public:
    QtKeyboardEvents(WindowCapture &capture, Clipboard &clipboard)
        : m_capture(capture), m_clipboard(clipboard)
    { }

    void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags,
        std::uint32_t extraInfo) override;

    bool isDown(std::uint8_t virtualKey) const { return m_down.count(virtualKey) > 0; }

private:
    WindowCapture &m_capture;
    Clipboard &m_clipboard;
    std::set<std::uint8_t> m_down;
};
