#pragma once

#include <QString>

namespace AppInfo {

// The design-time caption of both windows and the title of every message box.
inline QString title()
{
    return QStringLiteral("Tarnwick Web Browser 1.00");
}

} // namespace AppInfo
