#pragma once

#include "components/clipboard.h"
#include "components/keyboardevents.h"
#include "components/mousepointer.h"
#include "components/windowcapture.h"

#include <QList>
#include <QStringList>

// The pointer as a plain value.
class FakeMousePointer : public MousePointer
{
public:
    void set(int pointer) override { m_value = pointer; }
    int value() const override { return m_value; }

private:
    int m_value = Default;
};

// A clipboard in memory: a picture, or text only.
class FakeClipboard : public Clipboard
{
public:
    void Clear() override;
    bool GetFormat(int format) const override;
    QImage GetData(int format) const override;
    void setPicture(const QImage &picture) override;

    QImage picture;
    bool holdsText = false;
    int clearCount = 0;
};

// Records every event as "vk scan flags extra".
class FakeKeyboardEvents : public KeyboardEvents
{
public:
    void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags,
        std::uint32_t extraInfo) override;

    QStringList events;
};

class FakeWindowCapture : public WindowCapture
{
public:
    QImage activeWindow() override;
    void printWindow(QWidget *window, QPrinter *printer) override;

    QImage window {QSize(40, 30), QImage::Format_RGB32};
    int printCount = 0;
    bool failing = false;
};
