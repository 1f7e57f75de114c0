#pragma once

#include <QString>
#include <exception>
#include <utility>

// Error numbers, in the classic runtime numbering where one exists.
namespace ErrorNumber {
constexpr int InvalidProcedureCall = 5;
constexpr int SubscriptOutOfRange = 9;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int DeviceIoError = 57;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidPropertyValue = 380;
constexpr int ObjectRequired = 424;
constexpr int ObjectDoesNotSupport = 438;
constexpr int CannotCreateObject = 429;
constexpr int MethodFailed = 440;
constexpr int DialogCancelled = 32755;
// The automation error of an object whose process has gone: here, a page whose renderer ended.
constexpr int ObjectDisconnected = -2147417848;
constexpr int ElementNotFound = 35601;
constexpr int TransferTimedOut = 35761;
constexpr int TransferFailed = 35764;
} // namespace ErrorNumber

// The one error type: a number and a description, as the error report box shows them.
class AppError : public std::exception
{
public:
    AppError(int number, QString description)
        : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
    { }

    // The errors raised in more than one place, each with its one description.
    static AppError invalidProcedureCall()
    {
        return {ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument")};
    }
    static AppError objectRequired()
    {
        return {ErrorNumber::ObjectRequired, QStringLiteral("Object required")};
    }
    static AppError objectDoesNotSupport()
    {
        return {ErrorNumber::ObjectDoesNotSupport,
            QStringLiteral("Object doesn't support this property or method")};
    }
    static AppError invalidPicture()
    {
        return {ErrorNumber::InvalidPropertyValue, QStringLiteral("Invalid picture")};
    }
    static AppError elementNotFound()
    {
        return {ErrorNumber::ElementNotFound, QStringLiteral("Element not found")};
    }
    // A print given no printer: the dialog chose none.
    static AppError noPrinterChosen()
    {
        return {ErrorNumber::InvalidProcedureCall, QStringLiteral("No printer was chosen.")};
    }

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// Turns whatever a failing step threw into an AppError.
AppError currentError();

// Resume-next: runs one step; a failure skips the step and the caller goes on. Returns false on failure.
template<typename Step> bool resumeNext(Step &&step)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        return false;
    }
}

// Trap-and-report: runs a handler; a failure abandons it and is handed to the error path.
template<typename Handler, typename ErrorPath> void trapAndReport(Handler &&handler, ErrorPath &&errorPath)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        std::forward<ErrorPath>(errorPath)(currentError());
    }
}
