#pragma once

#include "components/app/mousepointer.h"
#include "components/desktop/clipboard.h"
#include "components/desktop/qtkeyboardevents.h"
#include "components/desktop/windowcapture.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

// The pointer as a plain value.
class FakeMousePointer : public MousePointer
{
public:
    void set(int pointer) override { m_value = pointer; }
    int value() const override { return m_value; }

private:
    int m_value = Default;
};

// The desktop fakes below can write what they are asked into one shared log, so a test sees the order of the
// steps across them: "Clear", "GetFormat 2", "GetData 0", "setPicture", "keybd_event 18 0 0 0", "DoEvents",
// "activeWindow", "printWindow".
class FakeDesktopLog
{
public:
    FakeDesktopLog() = default;
    explicit FakeDesktopLog(QStringList &log) : m_log(&log) { }

protected:
    void write(const QString &entry) const
    {
        if (m_log)
            m_log->append(entry);
    }
    QStringList *m_log = nullptr;
};

// A clipboard in memory: a bitmap picture (formats 2 and 8), other formats by number, and text.
class FakeClipboard : public Clipboard, public FakeDesktopLog
{
public:
    using FakeDesktopLog::FakeDesktopLog;

    void Clear() override;
    bool GetFormat(int format) const override;
    QImage GetData(int format) const override;
    void setPicture(const QImage &picture) override;

    bool isEmpty() const { return picture.isNull() && otherFormats.isEmpty() && !holdsText; }

    QImage picture;
    QList<int> otherFormats;
    bool holdsText = false;
    int clearCount = 0;
};

// Records every event as "vk scan flags extra". Built with a capture and a clipboard, it answers the events
// as the real layer does, and logs "DoEvents" when the events that were pending at each event have run.
class FakeKeyboardEvents : public KeyboardEvents, public FakeDesktopLog
{
public:
    FakeKeyboardEvents() = default;
    FakeKeyboardEvents(WindowCapture &capture, Clipboard &clipboard, QStringList &log);

    void keybd_event(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags,
        std::uint32_t extraInfo) override;

    QStringList events;

private:
    std::optional<QtKeyboardEvents> m_layer;
    QObject m_context;
};

class FakeWindowCapture : public WindowCapture, public FakeDesktopLog
{
public:
    using FakeDesktopLog::FakeDesktopLog;

    QImage activeWindow() override;
    void printWindow(QWidget *window, QPrinter *printer) override;

    QImage window = defaultPicture();
    int printCount = 0;
    QWidget *printedWindow = nullptr;
    QPrinter *printedOn = nullptr;
    bool failing = false;

private:
    static QImage defaultPicture();
};
