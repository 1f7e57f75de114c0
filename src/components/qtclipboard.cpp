/*
 * Puts pictures on, and takes them from, the system clipboard through QClipboard; reading when the
 * clipboard holds no picture throws AppError.
 */
#include "components/qtclipboard.h"

#include "core/apperror.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

bool QtClipboard::GetFormat(int format) const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Format numbers 2 and 8 both count as a picture; any other number gives false even when an
    // image is present.
    return data && (format == 2 || format == 8) && data->hasImage();
}

QImage QtClipboard::GetData(int) const
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        throw AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("Invalid picture"));
    return picture;
}

void QtClipboard::setPicture(const QImage &picture)
{
    QGuiApplication::clipboard()->setImage(picture);
}
