#include "components/desktop/picturefile.h"

#include "core/apperror.h"
#include "store/atomicfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

QByteArray pictureFormatFor(const QString &path)
{
    // The extension is lowercased before the lookup: "shot.JPG" gives "jpg" where a JPEG writer
    // exists, while "shot" or an unknown extension gives "png".
    const QByteArray extension = QFileInfo(path).suffix().toLower().toLatin1();
    if (!extension.isEmpty() && QImageWriter::supportedImageFormats().contains(extension))
        return extension;
    return QByteArrayLiteral("png");
}

void savePicture(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        throw AppError::invalidPicture();
    // Encoding into memory first means a picture that fails to encode leaves any existing file
    // untouched.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, pictureFormatFor(path));
    if (!writer.write(picture))
        throw AppError(ErrorNumber::PathFileAccessError,
            QStringLiteral("Cannot write the picture %1: %2").arg(path, writer.errorString()));
    writeFileAtomically(path, encoded);
}
