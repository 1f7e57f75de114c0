#include "components/app/qtmousepointer.h"

#include <QCursor>
#include <QGuiApplication>

void QtMousePointer::set(int pointer)
{
    // Changing an existing override instead of pushing another keeps the override stack at most
    // one deep.
    if (pointer == Hourglass) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Any other value pops every override, including ones pushed elsewhere.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

int QtMousePointer::value() const
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor ? Hourglass : Default;
}
