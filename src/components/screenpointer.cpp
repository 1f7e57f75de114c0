/*
 * Sets and reads the mouse pointer through Qt's override-cursor stack; the stack this code builds
 * never grows beyond one entry.
 */
#include "components/screenpointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ScreenPointer {

void set(int pointer)
{
    if (pointer == Hourglass) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Any value other than Hourglass pops every override cursor, including ones pushed elsewhere.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

int value()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor ? Hourglass : Default;
}

} // namespace ScreenPointer
