#pragma once

#include "components/mailautomation.h"

#include <memory>

class MailClient;

// The application object of a mail client that runs and answers; its namespace and folders ask the client,
// each call waiting at most `callLimitMs`.
std::shared_ptr<MailApplication> makeMailClientApplication(
    std::shared_ptr<MailClient> client, int callLimitMs);
