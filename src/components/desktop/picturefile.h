#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// Saving a picture to a file, as the capture commands do. The file gets exactly the name given, no extension
// added. Its format is the one the name's extension names when Qt's image writer knows it, else PNG. The file
// is replaced whole or not at all. Throws AppError when the picture is empty or the file cannot be written.
void savePicture(const QImage &picture, const QString &path);

// The image writer's format for a file name: its extension when the writer knows it, else "png".
QByteArray pictureFormatFor(const QString &path);
