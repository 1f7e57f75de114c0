#include "tools/desktoptools.h"

// The desktop tools are not built yet: their commands exist and do nothing.
void DesktopTools::printDesktop() { }
void DesktopTools::captureDesktop() { }
void DesktopTools::saveDesktopFromClip() { }
void DesktopTools::saveTextFromClip() { }
