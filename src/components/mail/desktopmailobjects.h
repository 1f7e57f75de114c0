#pragma once

#include "components/mail/mailautomation.h"

#include <functional>
#include <memory>

class MailClient;

// The application object of a mail client that runs and answers; its namespace and folders ask the client,
// each call waiting at most `callLimitMs`. With `startWith`, the client does not run yet: the first folder
// shown starts it with that folder's address instead of asking it.
std::shared_ptr<MailApplication> makeMailClientApplication(std::shared_ptr<MailClient> client,
    int callLimitMs, std::function<void(const QString &folderAddress)> startWith = {});
