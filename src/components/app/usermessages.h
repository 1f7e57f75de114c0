#pragma once

class AppError;
class QString;

// Message boxes of the program: the text, an OK button, no icon, the application's title.
class UserMessages
{
public:
    virtual ~UserMessages() = default;
    virtual void show(const QString &text) = 0;
    // A question with Yes and No, No the default; true for Yes.
    virtual bool confirm(const QString &question) = 0;
    // The platform's report of an untrapped failure.
    virtual void showUntrapped(const AppError &error) = 0;
};
