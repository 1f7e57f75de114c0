#pragma once

#include <QObject>

// The frame's shared print and save dialog; its settings persist from one use to the next.
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
