/*
 * Fake engine, transfer and text pane components that record the calls made to them, serve
 * documents from a map and throw AppError when a test asks them to. The factory creates each one
 * as a child of the given window and keeps a pointer to the last one made, so a test can reach it
 * after the code under test built it. Failures are chosen by a prefix of a recorded call, together
 * with the error number to throw.
 */
#include "fakecomponents.h"

#include "core/apperror.h"
#include "store/atomicfile.h"
#include "store/textrules.h"

#include <optional>

FakeWebEngine::FakeWebEngine(QWidget *parent) : WebEngine(parent), m_view(new QWidget(parent))
{
    m_view->setFocusPolicy(Qt::StrongFocus);
}

void FakeWebEngine::record(const QString &call)
{
    // The call is recorded before the check, so a call that throws still shows in calls. Because
    // the match is a prefix, "Navigate" fails every navigation, while a full "Navigate" plus
    // address fails only that address.
    calls.append(call);
    if (!failingCall.isEmpty() && call.startsWith(failingCall))
        throw AppError(failingNumber, QStringLiteral("%1 failed").arg(call));
}

void FakeWebEngine::failIfAsked(const QString &question) const
{
    if (!failingCall.isEmpty() && question.startsWith(failingCall))
        throw AppError(failingNumber, QStringLiteral("%1 failed").arg(question));
}

void FakeWebEngine::navigate(const QString &address)
{
    record(QStringLiteral("Navigate ") + address);
}

void FakeWebEngine::exitFullScreen()
{
    record(QStringLiteral("ExitFullScreen"));
    setFullScreen(false);
}

void FakeWebEngine::print(QPrinter *printer)
{
    record(QStringLiteral("Print"));
    failIfAsked(QStringLiteral("Print"));
    printedOn = printer;
}

void FakeWebEngine::setFullScreen(bool on)
{
    // The signal is emitted only on a real change, so exitFullScreen on a page that is not full
    // screen emits nothing.
    if (fullScreen == on)
        return;
    fullScreen = on;
    emit fullScreenChanged(on);
}

void FakeWebEngine::setFocus()
{
    record(QStringLiteral("SetFocus"));
    m_view->setFocus();
}

void FakeWebEngine::complete(const QString &address, const QString &title, int frames)
{
    url = address;
    name = title;
    isBusy = false;
    // navigateComplete2 is emitted frames + 1 times, so 2 frames give three signals, then
    // downloadComplete once.
    for (int i = 0; i <= frames; ++i)
        emit navigateComplete2();
    emit downloadComplete();
}

InetTransfer::Document FakeInetTransfer::openUrl(const QString &address)
{
    // The address is logged before any failure, so refused and cancelled requests are counted too.
    requested.append(address);
    const std::optional<QString> document
        = documents.contains(address) ? std::optional(documents.value(address)) : std::nullopt;
    if (whileWaiting) {
        // The pointer notices if the hook deleted this object; the cancel count shows whether the
        // hook cancelled the transfer.
        const QPointer<FakeInetTransfer> self(this);
        const int cancelsBefore = cancelCount;
        // The hook is cleared before it runs, so a request made from inside it does not run it
        // again.
        std::exchange(whileWaiting, nullptr)();
        if (!self || cancelCount != cancelsBefore)
            throw AppError(ErrorNumber::TransferTimedOut, QStringLiteral("The transfer was cancelled."));
    }
    if (!document)
        throw AppError(ErrorNumber::TransferFailed, QStringLiteral("Host not found"));
    // Longer documents are cut and flagged: with a limit of 10, a 25-character document returns
    // its first 10 characters and true.
    if (document->size() > sizeLimit)
        return {document->left(sizeLimit), true, sizeLimit};
    return {*document, false, sizeLimit};
}

void FakeWebEngine::findText(const QString &needle, bool backward)
{
    record((backward ? QStringLiteral("FindBackward ") : QStringLiteral("Find ")) + needle);
    const bool again = needle != m_found;
    m_found = needle;
    // The first search starts at 0. A new needle starts at the last match so it can match there;
    // the same needle forward starts one past it. With matches at 4 and 9, a search gives 4 and a
    // repeat starts at 5 and gives 9. A miss stores -1, so the next search starts over at 0.
    const qsizetype from = m_foundAt < 0 ? 0 : (again || backward ? m_foundAt : m_foundAt + 1);
    const TextMatch match = findInText(text, needle, from, backward);
    m_foundAt = match.position;
    // The result is queued, so listeners get it after findText has returned.
    QMetaObject::invokeMethod(
        this, [this, match] { emit findFinished(match.number, match.total); }, Qt::QueuedConnection);
}

FakeTextPane::FakeTextPane(QWidget *parent) : TextPane(parent), m_view(new QWidget(parent)) { }

void FakeTextPane::setText(QString text)
{
    m_paragraphs = normalizeLineBreaks(std::move(text));
}

QString FakeTextPane::text() const
{
    return withCrLf(m_paragraphs);
}

void FakeTextPane::saveFile(const QString &path, int fileType)
{
    // Only rich text is accepted; any other type throws. The text is written with CRLF line breaks
    // in the system code page.
    if (fileType != rtfText)
        throw AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call"));
    writeFileAtomically(path, toSystemCodePage(text()));
}

void FakeTextPane::selPrint(QPrinter *printer)
{
    // A set failure throws before the print count grows.
    if (printFails)
        throw AppError(ErrorNumber::DeviceIoError, QStringLiteral("Device I/O error"));
    ++printCount;
    printedOn = printer;
}

WebEngine *FakeComponentFactory::createWebEngine(QWidget *window)
{
    engine = new FakeWebEngine(window);
    return engine;
}

InetTransfer *FakeComponentFactory::createInetTransfer(QWidget *window)
{
    inet = new FakeInetTransfer(window);
    return inet;
}

TextPane *FakeComponentFactory::createTextPane(QWidget *window)
{
    text = new FakeTextPane(window);
    return text;
}

TextMatch FakeTextPane::find(const QString &text, bool again, bool backward)
{
    const TextMatch match
        = findInText(m_paragraphs, text, again || backward ? m_selectedAt : m_selectedAt + 1, backward);
    // A miss leaves the selection where it was, so the next search starts from the last hit.
    if (match.position >= 0)
        m_selectedAt = match.position;
    return match;
}
