#pragma once

#include "components/mail/mailsystem.h"

#include <optional>

// The desktop's default mail program: the desktop file that `xdg-mime query default x-scheme-handler/mailto`
// names. Asking takes a good part of a second, so the answer is kept for as long as the files that xdg-mime
// reads (the mimeapps.list, defaults.list and mimeinfo.cache files and the application directories of the XDG
// base directories) stay as they were.
class MailHandlerLookup
{
public:
    static constexpr int LimitMs = 10000;

    explicit MailHandlerLookup(MailSystem system) : m(system) { }

    // The desktop file's name ("claws-mail.desktop"), or an empty text when the desktop has no mail program;
    // throws AppError when it cannot be asked.
    QString defaultHandler();

private:
    QString fingerprint() const;

    MailSystem m;
    QString m_fingerprint;
    std::optional<QString> m_handler;
};
