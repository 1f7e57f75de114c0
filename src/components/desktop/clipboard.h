#pragma once

#include <QImage>

// The system clipboard as the capture commands use it. Format numbers are the classic standard formats:
// 2 (bitmap) and 8 (device-independent bitmap) a bitmap picture, 3 a vector picture, 9 a palette; 0 asks the
// picture read for whichever picture the clipboard holds.
class Clipboard
{
public:
    static constexpr int AnyPicture = 0;
    static constexpr int CF_BITMAP = 2;
    static constexpr int CF_METAFILEPICT = 3;
    static constexpr int CF_DIB = 8;
    static constexpr int CF_PALETTE = 9;

    virtual ~Clipboard() = default;

    virtual void Clear() = 0;
    // True when data of that format is present.
    virtual bool GetFormat(int format) const = 0;
    // The clipboard's picture; throws AppError when it holds none in that format.
    virtual QImage GetData(int format) const = 0;
    // Puts a picture on the clipboard, as the desktop's screen print does.
    virtual void setPicture(const QImage &picture) = 0;
};
