#include "components/desktop/qtkeyboardevents.h"

#include "components/desktop/clipboard.h"
#include "components/desktop/windowcapture.h"
#include "core/apperror.h"

void QtKeyboardEvents::keybd_event(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags, std::uint32_t)
{
    if (flags & KEYEVENTF_KEYUP) {
        m_down.erase(virtualKey);
        return;
    }
    m_down.insert(virtualKey);
    if (virtualKey != VK_SNAPSHOT || !isDown(VK_MENU))
        return;
    // A synthesised key reports nothing: with no window to read, the clipboard simply gets no picture.
    resumeNext([this] { m_clipboard.setPicture(m_capture.activeWindow()); });
}
