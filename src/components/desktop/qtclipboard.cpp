/*
 * Answers the classic clipboard formats by matching the MIME types the Qt clipboard offers, and
 * reads and writes pictures through QClipboard's image conversion.
 */
#include "components/desktop/qtclipboard.h"

#include "core/apperror.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

namespace {

bool isVectorPicture(const QString &type)
{
    static const QStringList vectorTypes = {
        QStringLiteral("image/svg+xml"),
        QStringLiteral("image/svg+xml-compressed"),
        QStringLiteral("image/wmf"),
        QStringLiteral("image/x-wmf"),
        QStringLiteral("application/x-wmf"),
        QStringLiteral("image/emf"),
        QStringLiteral("image/x-emf"),
        QStringLiteral("application/x-emf"),
    };
    // The comparison ignores case, so "IMAGE/SVG+XML" also counts as vector.
    return vectorTypes.contains(type, Qt::CaseInsensitive);
}

bool isBitmap(const QString &type)
{
    // For example "image/png" is a bitmap while "image/svg+xml" is not, since the vector types are
    // excluded.
    return type == QLatin1String("application/x-qt-image")
        || (type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive) && !isVectorPicture(type));
}

bool isColour(const QString &type)
{
    return type == QLatin1String("application/x-color");
}

} // namespace

bool QtClipboard::carries(const QStringList &mimeTypes, int format)
{
    const auto any = [&mimeTypes](bool (*matches)(const QString &)) {
        return std::any_of(mimeTypes.cbegin(), mimeTypes.cend(), matches);
    };
    switch (format) {
    case CF_BITMAP:
    case CF_DIB:
        return any(isBitmap);
    case CF_METAFILEPICT:
        return any(isVectorPicture);
    case CF_PALETTE:
        return any(isColour);
    // Format 0 and any unknown number land here, so GetFormat never reports them as present.
    default:
        return false;
    }
}

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

bool QtClipboard::GetFormat(int format) const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && carries(data->formats(), format);
}

QImage QtClipboard::GetData(int format) const
{
    // Format 0 skips the format check and takes whatever image the clipboard can give.
    if (format != AnyPicture && !GetFormat(format))
        throw AppError::invalidPicture();
    // Even after the format check passes, the picture is read as a raster image; when Qt can make
    // none, the same error is thrown.
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        throw AppError::invalidPicture();
    return picture;
}

void QtClipboard::setPicture(const QImage &picture)
{
    QGuiApplication::clipboard()->setImage(picture);
}
