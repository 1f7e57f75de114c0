#include "tools/mailfolders.h"

// The mail folders are not built yet: the commands exist and do nothing.
void MailFolders::OutlookLogon(const QString &) { }
