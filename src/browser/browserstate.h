#pragma once

#include <QPointer>
#include <QString>

class CommonDialog;
class QObject;

// The browser window's module variables. They belong to the window object, which outlives its controls:
// closing the window does not reset them, and the next load sets afresh only what the load sequence sets.
struct BrowserState
{
    QString msFavoritesFile;
    bool mbSuppressAddressClick = false;
    QPointer<QObject> moOutlook;
    QPointer<QObject> moNameSpace;
    QPointer<QObject> moFolder;
    bool mbLastURLWasNew = false;
    bool mbFrameToolbarWasVisible = false;
    QPointer<CommonDialog> moDialog;
};
