#pragma once

#include "components/keyboardevents.h"

#include <set>

class Clipboard;
class WindowCapture;

// Keeps the state of the keys it was given. PrintScreen pressed while Alt is down puts a picture of the
// active window on the clipboard, as the desktop does; every other key and sequence does nothing.
class QtKeyboardEvents : public KeyboardEvents
{
public:
    QtKeyboardEvents(WindowCapture &capture, Clipboard &clipboard)
        : m_capture(capture), m_clipboard(clipboard)
    { }

    void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags,
        std::uint32_t extraInfo) override;

private:
    WindowCapture &m_capture;
    Clipboard &m_clipboard;
    std::set<std::uint8_t> m_down;
};
