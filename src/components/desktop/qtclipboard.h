#pragma once

#include "components/desktop/clipboard.h"

#include <QStringList>

// The system clipboard through QClipboard. What the classic formats are on a Linux clipboard, by MIME type:
// 2 and 8 a bitmap image (any image/ type but the vector ones, or Qt's own image), 3 a vector picture (SVG,
// WMF, EMF), 9 colour data ("application/x-color", what the desktop's colour pickers and palettes copy).
class QtClipboard : public Clipboard
{
public:
    void Clear() override;
    bool GetFormat(int format) const override;
    QImage GetData(int format) const override;
    void setPicture(const QImage &picture) override;

    // Whether a clipboard offering these MIME types holds data of the format.
    static bool carries(const QStringList &mimeTypes, int format);
};
