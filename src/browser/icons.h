#pragma once

#include <QIcon>
#include <QString>

namespace Icons {

// The picture for a toolbar key or a named picture: the desktop icon theme's `themeName` when the theme has
// it, else the one bundled with the program as resources/icons/<key>.svg, so a bare machine shows pictures
// too.
QIcon forKey(const QString &key, const QString &themeName = {});

QIcon application();

} // namespace Icons
