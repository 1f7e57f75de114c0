/*
 * Keeps track of which virtual keys are held down and copies the active window to the clipboard on
 * Alt+PrintScreen.
 */
#include "components/qtkeyboardevents.h"

#include "components/clipboard.h"
#include "components/windowcapture.h"

void QtKeyboardEvents::keybd_event(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags, std::uint32_t)
{
    if (flags & KEYEVENTF_KEYUP) {
        m_down.erase(virtualKey);
        return;
    }
    // Alt is read before this key is added, so only Alt pressed before PrintScreen counts; the
    // scan code and extra info are ignored.
    const bool altDown = m_down.count(VK_MENU) > 0;
    m_down.insert(virtualKey);
    if (virtualKey == VK_SNAPSHOT && altDown)
        m_clipboard.setPicture(m_capture.activeWindow());
}
