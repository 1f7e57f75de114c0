/*
 * The Links commands wrap steps that must not end the command in resumeNext, which goes on past a
 * failing step. Before a step that can wait and let events run, a command takes a ticket from
 * m_waits, and afterwards returns at once when endIfStale says so, touching nothing more; print
 * checks a weak copy of m_life instead. Fetched text reaches the pane only through showInTextView,
 * and print and save first ask reportNoText. An ObjectDisconnected error, a stopped page, is shown
 * through reportStoppedPage rather than skipped.
 */
#include "tools/documenttools.h"

#include "components/app/commondialog.h"
#include "components/app/mousepointer.h"
#include "components/app/usermessages.h"
#include "components/engine/webengine.h"
#include "components/network/inettransfer.h"
#include "components/text/textpane.h"
#include "core/apperror.h"
#include "tools/dialogsteps.h"
#include "tools/toolstate.h"
#include "tools/toolwindow.h"

#include <optional>

namespace {

const QString NoTextYet = QStringLiteral("You have not yet fetched HTML document or HTML document empty");

// Whole mebibytes are shown as such, anything else in bytes: 3145728 gives "3 MiB", 3000000 gives
// "3000000 bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 MiB = 1024 * 1024;
    return bytes % MiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / MiB)
                            : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

// A wait lets events run: after one, the window and this object may be gone. Each command therefore asks its
// ticket before it touches anything again.

void DocumentTools::displayCurrentHtmlDoc(const QString &reportName)
{
    // Each preparation is its own step, so one failing does not stop the others.
    resumeNext([this] { m.pointer.set(MousePointer::Hourglass); });
    resumeNext([this] { m.window.showLinkPanel(); });
    resumeNext([this] { m.textPane.setText(QString()); });
    const WaitTickets::Ticket ticket = m_waits.take();
    QString body;
    std::optional<AppError> failure;
    // The engine's error is caught inside the step and kept: a stopped page is reported, and any
    // other failure leaves body empty, which is then shown.
    resumeNext([this, &body, &failure] {
        try {
            body = m.engine.bodyInnerHtml();
        } catch (...) {
            failure = currentError();
        }
    });
    if (ticket.endIfStale())
        return;
    if (failure && reportStoppedPage(reportName, *failure))
        return;
    showInTextView(std::move(body));
}

void DocumentTools::listLinks(const QString &reportName)
{
    if (m.window.addressText().isEmpty()) {
        m.messages.show(QStringLiteral("No URL/address yet"));
        return;
    }
    try {
        m.pointer.set(MousePointer::Hourglass);
        m.window.showBrowserView();
        m.window.showLinkPanel();
        m.window.clearLinks();
        const WaitTickets::Ticket ticket = m_waits.take();
        QStringList links;
        try {
            links = m.engine.linkHrefs(MaxListedLinks);
        } catch (...) {
            // A stale ticket wins over the error: nothing is reported or rethrown.
            if (ticket.endIfStale())
                return;
            if (reportStoppedPage(reportName, currentError()))
                return;
            // Any other error goes on to the outer catch, which resets the pointer and passes it
            // to the caller.
            throw;
        }
        if (ticket.endIfStale())
            return;
        const qsizetype length = links.size();
        for (qsizetype i = 0; i < length; ++i) {
            m.window.addLink(links.at(i));
            // At most MaxListedLinks links are added, even if the engine hands back more: the loop
            // stops after index 100.
            if (i >= MaxListedLinks - 1)
                break;
        }
        m.pointer.set(MousePointer::Default);
        if (length == 0) {
            m.messages.show(QStringLiteral("No links listed, try a different level or a different URL"));
            return;
        }
        m.window.chooseFirstLink();
        m.engine.setFocus();
    } catch (...) {
        // Whoever started the command reports the failure, or swallows it; the pointer is back to default
        // either way.
        resumeNext([this] { m.pointer.set(MousePointer::Default); });
        throw;
    }
}

void DocumentTools::displayLinkHtmlDoc()
{
    bool noLink = true;
    // If reading the link text fails, noLink stays true and only the message is shown.
    resumeNext([this, &noLink] { noLink = m.window.linkText().isEmpty(); });
    if (noLink) {
        resumeNext([this] { m.messages.show(QStringLiteral("No listed links yet")); });
        return;
    }
    resumeNext([this] { m.pointer.set(MousePointer::Hourglass); });
    resumeNext([this] { m.window.showLinkPanel(); });
    resumeNext([this] { m.textPane.setText(QString()); });
    const WaitTickets::Ticket ticket = m_waits.take();
    InetTransfer::Document document;
    // If opening fails, document keeps its default value and that is what the pane shows.
    resumeNext([this, &document] { document = m.inet.openUrl(m.window.linkText()); });
    if (ticket.endIfStale())
        return;
    showInTextView(std::move(document.text));
    // sizeLimit goes through sizeText: a limit of 5242880 bytes reads "5 MiB" in both places of
    // the message.
    if (document.cut)
        resumeNext([this, &document] {
            m.messages.show(
                QStringLiteral("The linked document is larger than %1; only its first %1 are shown. "
                               "The limit is LinkedDocumentLimitMiB in engine.ini.")
                    .arg(sizeText(document.sizeLimit)));
        });
}

bool DocumentTools::reportStoppedPage(const QString &procedureName, const AppError &error)
{
    if (error.number() != ErrorNumber::ObjectDisconnected)
        return false;
    resumeNext([this] { m.pointer.set(MousePointer::Default); });
    resumeNext([this, &procedureName, &error] { m.window.ErrMsgProc(procedureName, error); });
    return true;
}

void DocumentTools::showInTextView(QString text)
{
    resumeNext([this, &text] { m.textPane.setTextRTF(std::move(text)); });
    // showTextView runs outside resumeNext, so a failure there reaches the caller rather than
    // being skipped.
    m.window.showTextView();
    resumeNext([this] { m.textPane.setFocus(); });
    resumeNext([this] { m.pointer.set(MousePointer::Default); });
}

bool DocumentTools::reportNoText()
{
    if (m.textPane.hasText())
        return false;
    m.messages.show(NoTextYet);
    return true;
}

void DocumentTools::printHtmlDoc(const QString &reportName)
{
    // The print lets events run: the window, and this object with it, may close before it ends. It shows the
    // busy pointer meanwhile, and then the pointer it found.
    const std::weak_ptr<const int> life = m_life;
    // Stays empty until the dialog has returned, so a cancelled or failed dialog leaves the
    // pointer as it was.
    std::optional<int> pointerBefore;
    const auto restorePointer = [this, &pointerBefore] {
        if (pointerBefore)
            resumeNext([this, &pointerBefore] { m.pointer.set(*pointerBefore); });
    };
    trapAndReport(
        [this, &life, &pointerBefore, &restorePointer] {
            if (reportNoText())
                return;
            DialogSteps::askForPrinter(m.state, m.dialog);
            pointerBefore = m.pointer.value();
            m.pointer.set(MousePointer::Hourglass);
            m.textPane.selPrint(m.dialog.hDC());
            // selPrint may have run events; if the object is gone, nothing more of it is touched.
            if (life.expired())
                return;
            restorePointer();
            m.state.moDialog = nullptr;
        },
        [this, &life, &restorePointer, &reportName](const AppError &error) {
            if (life.expired())
                return;
            restorePointer();
            // A cancel restores the pointer if one was saved but is not reported.
            if (error.number() != ErrorNumber::DialogCancelled)
                m.window.ErrMsgProc(reportName, error);
        });
}

void DocumentTools::saveHtmlDoc(const QString &reportName)
{
    trapAndReport(
        [this] {
            if (reportNoText())
                return;
            const QString chosen = DialogSteps::askForSaveName(m.state, m.dialog);
            if (chosen.isEmpty())
                return;
            m.pointer.set(MousePointer::Hourglass);
            m.textPane.saveFile(chosen, TextPane::rtfText);
            m.state.moDialog = nullptr;
            m.pointer.set(MousePointer::Default);
        },
        [this, &reportName](const AppError &error) {
            // The pointer is reset as its own step, so a failure there does not stop the report; a
            // cancel stays silent.
            resumeNext([this] { m.pointer.set(MousePointer::Default); });
            if (error.number() != ErrorNumber::DialogCancelled)
                m.window.ErrMsgProc(reportName, error);
        });
}
