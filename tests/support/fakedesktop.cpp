#include "fakedesktop.h"

#include "core/apperror.h"

void FakeClipboard::Clear()
{
    picture = QImage();
    holdsText = false;
    ++clearCount;
}

bool FakeClipboard::GetFormat(int format) const
{
    return !picture.isNull() && (format == 2 || format == 8);
}

QImage FakeClipboard::GetData(int) const
{
    if (picture.isNull())
        throw AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("Invalid picture"));
    return picture;
}

void FakeClipboard::setPicture(const QImage &newPicture)
{
    picture = newPicture;
    holdsText = false;
}

void FakeKeyboardEvents::keybd_event(
    std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags, std::uint32_t extraInfo)
{
    events.append(QStringLiteral("%1 %2 %3 %4").arg(virtualKey).arg(scanCode).arg(flags).arg(extraInfo));
}

QImage FakeWindowCapture::activeWindow()
{
    if (failing)
        throw AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("There is no active window."));
    return window;
}

void FakeWindowCapture::printWindow(QWidget *, QPrinter *)
{
    if (failing)
        throw AppError(ErrorNumber::DeviceIoError, QStringLiteral("The printer cannot be used."));
    ++printCount;
}
