/*
 * Implements the desktop fakes: each call first writes its name to the shared log when one was
 * given, then acts on plain fields that a test sets and reads back. The clipboard's picture
 * answers only the bitmap formats, the keyboard fake passes each event to a real QtKeyboardEvents
 * layer when built with a capture and a clipboard, and the capture throws on request.
 */
#include "fakedesktop.h"

#include "core/apperror.h"

void FakeClipboard::Clear()
{
    // Clearing drops the picture, the other formats and the text alike, so isEmpty() holds
    // afterwards.
    write(QStringLiteral("Clear"));
    picture = QImage();
    otherFormats.clear();
    holdsText = false;
    ++clearCount;
}

bool FakeClipboard::GetFormat(int format) const
{
    write(QStringLiteral("GetFormat %1").arg(format));
    // A held picture answers CF_BITMAP and CF_DIB; a number in otherFormats answers even with no
    // picture.
    return (!picture.isNull() && (format == CF_BITMAP || format == CF_DIB)) || otherFormats.contains(format);
}

QImage FakeClipboard::GetData(int format) const
{
    write(QStringLiteral("GetData %1").arg(format));
    // The format asked for is ignored: only whether a picture is held decides between answering
    // and throwing.
    if (picture.isNull())
        throw AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("Invalid picture"));
    return picture;
}

void FakeClipboard::setPicture(const QImage &newPicture)
{
    write(QStringLiteral("setPicture"));
    picture = newPicture;
    // A new picture replaces everything else held.
    otherFormats.clear();
    holdsText = false;
}

FakeKeyboardEvents::FakeKeyboardEvents(WindowCapture &capture, Clipboard &clipboard, QStringList &log)
    : FakeDesktopLog(log)
{
    // Only this constructor builds the layer; a default-built fake just records events.
    m_layer.emplace(capture, clipboard);
}

void FakeKeyboardEvents::keybd_event(
    std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags, std::uint32_t extraInfo)
{
    const QString event
        = QStringLiteral("%1 %2 %3 %4").arg(virtualKey).arg(scanCode).arg(flags).arg(extraInfo);
    events.append(event);
    write(QStringLiteral("keybd_event ") + event);
    // The queued call runs only when the event loop next processes events, so "DoEvents" comes
    // after every entry this call writes now, including the layer's.
    if (m_log)
        QMetaObject::invokeMethod(
            &m_context, [this] { write(QStringLiteral("DoEvents")); }, Qt::QueuedConnection);
    if (m_layer)
        m_layer->keybd_event(virtualKey, scanCode, flags, extraInfo);
}

QImage FakeWindowCapture::defaultPicture()
{
    QImage picture(QSize(40, 30), QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture;
}

QImage FakeWindowCapture::activeWindow()
{
    write(QStringLiteral("activeWindow"));
    // With failing set, both activeWindow and printWindow log the call and then throw.
    if (failing)
        throw AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("There is no active window."));
    return window;
}

void FakeWindowCapture::printWindow(QWidget *printed, QPrinter *printer)
{
    write(QStringLiteral("printWindow"));
    if (failing)
        throw AppError(ErrorNumber::DeviceIoError, QStringLiteral("The printer cannot be used."));
    // Only a print that succeeded changes these fields and the count.
    printedWindow = printed;
    printedOn = printer;
    ++printCount;
}
