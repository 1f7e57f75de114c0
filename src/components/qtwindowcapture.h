#pragma once

#include "components/windowcapture.h"

// Pictures of the program's own windows, rendered by themselves.
class QtWindowCapture : public WindowCapture
{
public:
    QImage activeWindow() override;
    void printWindow(QWidget *window, QPrinter *printer) override;
};
