#pragma once

#include "components/app/usermessages.h"
#include "core/apperror.h"

#include <QStringList>

// Keeps the messages the user would have seen.
class FakeMessages : public UserMessages
{
public:
    void show(const QString &text) override { shown.append(text); }
    bool confirm(const QString &question) override
    {
        asked.append(question);
        return confirmAnswer;
    }
    void showUntrapped(const AppError &error) override
    {
        untrapped.append(QStringLiteral("%1: %2").arg(error.number()).arg(error.description()));
    }

    QStringList shown;
    QStringList asked; // the questions of confirm()
    bool confirmAnswer = false; // what confirm() answers
    QStringList untrapped; // "<number>: <description>"
};
