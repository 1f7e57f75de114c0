#pragma once

#include <QIcon>
#include <QString>

namespace Icons {

// The picture for a toolbar key or a named picture: the desktop icon theme's when it has one, else the one
// bundled with the program, so a bare machine shows pictures too.
QIcon forKey(const QString &key);

QIcon application();

} // namespace Icons
