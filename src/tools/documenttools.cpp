#include "tools/documenttools.h"

// The document tools are not built yet: their commands exist and do nothing.
void DocumentTools::displayCurrentHtmlDoc() { }
void DocumentTools::listLinks() { }
void DocumentTools::displayLinkHtmlDoc() { }
void DocumentTools::printHtmlDoc() { }
void DocumentTools::saveHtmlDoc() { }
