#pragma once

#include <QImage>

// A small picture of one colour, which survives a save and a load unchanged.
inline QImage somePicture(Qt::GlobalColor colour)
{
    QImage picture(QSize(12, 8), QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}
