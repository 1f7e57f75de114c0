/*
 * Each Copy command runs its body inside trapAndReport and sends failures to a report step, where
 * a DialogCancelled error is dropped. Both capture commands end in captureToChosenFile: it asks
 * for a file name, empties the clipboard, sends the key events of pressAltPrintScreen with pending
 * events run after each, and saves whatever picture the clipboard then holds. The shared dialog is
 * marked in use through state.moDialog while a command runs and set back to nullptr when it ends
 * normally.
 */
#include "tools/desktoptools.h"

#include "components/app/commondialog.h"
#include "components/app/usermessages.h"
#include "components/desktop/clipboard.h"
#include "components/desktop/keyboardevents.h"
#include "components/desktop/picturefile.h"
#include "components/desktop/windowcapture.h"
#include "components/engine/webengine.h"
#include "core/apperror.h"
#include "core/webaddress.h"
#include "tools/dialogsteps.h"
#include "tools/safefilename.h"
#include "tools/toolstate.h"
#include "tools/toolwindow.h"
#include "tools/uniquefile.h"

#include <QCoreApplication>

namespace {

void DoEvents()
{
    QCoreApplication::processEvents();
}

} // namespace

void DesktopTools::printDesktop(const QString &reportName)
{
    trapAndReport(
        [this] {
            // askForPrinter throws when the user cancels, and reportUnlessCancelled drops that
            // error.
            DialogSteps::askForPrinter(m.state, m.dialog);
            m.capture.printWindow(m.window.widget(), m.dialog.hDC());
            m.state.moDialog = nullptr;
        },
        [this, &reportName](const AppError &error) { reportUnlessCancelled(reportName, error); });
}

void DesktopTools::captureDesktop(const QString &reportName)
{
    trapAndReport([this] { captureToChosenFile(); },
        [this, &reportName](const AppError &error) { reportUnlessCancelled(reportName, error); });
}

void DesktopTools::saveDesktopFromClip(const QString &reportName)
{
    trapAndReport(
        [this] {
            // The test only gates the command: the picture saved is captured anew, since
            // captureToChosenFile clears the clipboard first.
            if (!clipboardHoldsPicture()) {
                m.messages.show(QStringLiteral("No picture in clipboard yet"));
                return;
            }
            captureToChosenFile();
        },
        [this, &reportName](const AppError &error) { reportUnlessCancelled(reportName, error); });
}

void DesktopTools::saveScreenText(const QString &reportName)
{
    // The page's text comes while events run: the window, and this object with it, may close meanwhile. Then
    // nothing more is touched and no file is written; a save that goes on writes the whole text or nothing.
    const std::weak_ptr<const int> life = m_life;
    trapAndReport(
        [this, &life] {
            const QString name = safeFileName(addressWithoutPassword(m.engine.locationName()));
            const QByteArray text = m.engine.pageText().toUtf8();
            if (life.expired())
                return;
            writeUniqueFile(m.downloadDirectory, name, QStringLiteral(".txt"), text);
        },
        [this, &life, &reportName](const AppError &error) {
            // The report needs the window too, so it is skipped once the object is gone.
            if (!life.expired())
                m.window.ErrMsgProc(reportName, error);
        });
}

void DesktopTools::captureToChosenFile()
{
    const QString target = DialogSteps::askForSaveName(m.state, m.dialog);
    // An empty name means the user cancelled: the dialog is released and nothing is captured.
    if (target.isEmpty()) {
        m.state.moDialog = nullptr;
        return;
    }
    // Cleared first, so GetData below can only find a picture put there after the key events.
    m.clipboard.Clear();
    pressAltPrintScreen();
    savePicture(m.clipboard.GetData(Clipboard::AnyPicture), target);
    m.clipboard.Clear();
    m.state.moDialog = nullptr;
}

void DesktopTools::pressAltPrintScreen()
{
    m.keyboard.keybd_event(KeyboardEvents::VK_MENU, 0, 0, 0);
    DoEvents();
    m.keyboard.keybd_event(KeyboardEvents::VK_SNAPSHOT, 1, 0, 0);
    DoEvents();
    m.keyboard.keybd_event(KeyboardEvents::VK_MENU, 0, KeyboardEvents::KEYEVENTF_KEYUP, 0);
    DoEvents();
}

bool DesktopTools::clipboardHoldsPicture() const
{
    // All four are asked, in this order, as one test.
    const bool bitmap = m.clipboard.GetFormat(Clipboard::CF_BITMAP);
    const bool metafile = m.clipboard.GetFormat(Clipboard::CF_METAFILEPICT);
    const bool dib = m.clipboard.GetFormat(Clipboard::CF_DIB);
    const bool palette = m.clipboard.GetFormat(Clipboard::CF_PALETTE);
    // Any one of the four formats counts as a picture.
    return bitmap || metafile || dib || palette;
}

void DesktopTools::reportUnlessCancelled(const QString &procedureName, const AppError &error)
{
    // Every other error number is reported under procedureName.
    if (error.number() != ErrorNumber::DialogCancelled)
        m.window.ErrMsgProc(procedureName, error);
}
