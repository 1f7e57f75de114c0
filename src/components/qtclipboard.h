/*
 * Declares the Clipboard that works on the system clipboard; each of its four overrides is defined
 * in the matching source.
 */
#pragma once

#include "components/clipboard.h"

// The system clipboard through QClipboard.
class QtClipboard : public Clipboard
{
public:
    void Clear() override;
    bool GetFormat(int format) const override;
    QImage GetData(int format) const override;
    void setPicture(const QImage &picture) override;
};
