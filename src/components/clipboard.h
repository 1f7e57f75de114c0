#pragma once

#include <QImage>

// The system clipboard as the capture commands use it. Format numbers are the classic standard formats:
// 2 and 8 a bitmap, 3 a vector picture, 9 a palette; 0 asks for whichever picture the clipboard holds.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual void Clear() = 0;
    virtual bool GetFormat(int format) const = 0;
    // The clipboard's picture; throws AppError when it holds none in that format.
    virtual QImage GetData(int format) const = 0;
    virtual void setPicture(const QImage &picture) = 0;
};
