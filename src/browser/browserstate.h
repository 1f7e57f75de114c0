#pragma once

#include "tools/toolstate.h"

#include <QString>

// The browser window's module variables. They belong to the window object, which outlives its controls:
// closing the window does not reset them, and the next load sets afresh only what the load sequence sets.
struct BrowserState : ToolState
{
    QString msFavoritesFile;
    bool mbSuppressAddressClick = false;
    bool mbLastURLWasNew = false;
    bool mbFrameToolbarWasVisible = false;
};
