#pragma once

#include <QTimer>

// A timer's Enabled: enabling a running timer keeps its countdown, so repeated commands don't postpone its
// tick.
inline void enableTimer(QTimer *timer)
{
    if (!timer->isActive())
        timer->start();
}
