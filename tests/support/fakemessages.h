#pragma once

#include "components/usermessages.h"
#include "core/apperror.h"

#include <QStringList>

// Keeps the messages the user would have seen.
class FakeMessages : public UserMessages
{
public:
    void show(const QString &text) override { shown.append(text); }
    void showUntrapped(const AppError &error) override
    {
        untrapped.append(QStringLiteral("%1: %2").arg(error.number()).arg(error.description()));
    }

    QStringList shown;
    QStringList untrapped; // "<number>: <description>"
};
