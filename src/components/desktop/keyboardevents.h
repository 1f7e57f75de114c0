#pragma once

#include <cstdint>

// Synthesised keyboard events, in the shape of the system call: virtual-key code, scan code, flags, extra
// information. The layer keeps the state of the keys it was given and answers the key combinations the
// desktop answers; the window system's own key handling is not involved.
class KeyboardEvents
{
public:
    static constexpr std::uint8_t VK_MENU = 18;
    static constexpr std::uint8_t VK_SNAPSHOT = 44;
    static constexpr std::uint32_t KEYEVENTF_KEYUP = 2;

    virtual ~KeyboardEvents() = default;
    virtual void keybd_event(
        std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags, std::uint32_t extraInfo)
        = 0;
};
