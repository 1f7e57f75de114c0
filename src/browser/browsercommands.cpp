/*
 * Maps each command of the command table onto the object that carries it. Every handler forwards
 * one call to one of the references in Targets, which are given at construction, and keeps no
 * state between calls. The handlers are independent of each other, so they can be called in any
 * order. restoreWebBrowser alone makes two calls, and their order matters.
 */
#include "browser/browsercommands.h"

#include "browser/addressbar.h"
#include "browser/favoritesrow.h"
#include "browser/viewmodes.h"
#include "browser/windowlayout.h"
#include "components/webengine.h"
#include "tools/desktoptools.h"
#include "tools/documenttools.h"
#include "tools/mailfolders.h"

void BrowserCommands::goBack()
{
    t.engine.goBack();
}
void BrowserCommands::goForward()
{
    t.engine.goForward();
}
void BrowserCommands::stop()
{
    // Goes through the address bar rather than the engine, so the progress bar is cleared, the
    // busy timer stopped and the caption reset along with the engine.
    t.addressBar.stop();
}
void BrowserCommands::refresh()
{
    t.engine.refresh();
}
void BrowserCommands::goHome()
{
    t.engine.goHome();
}
void BrowserCommands::exitWindow()
{
    // Calls the function given in Targets, so it must be set: an empty std::function throws
    // std::bad_function_call.
    t.exitWindow();
}
void BrowserCommands::goSearch()
{
    t.engine.goSearch();
}
void BrowserCommands::showFavoritesList()
{
    t.favorites.showRow();
}
void BrowserCommands::toggleToolbar()
{
    t.layout.toggleToolbar();
}
void BrowserCommands::toggleStatusbar()
{
    t.layout.optionsStatusbarProc(t.form);
}
void BrowserCommands::printDesktop()
{
    t.desktop.printDesktop();
}
void BrowserCommands::captureDesktop()
{
    t.desktop.captureDesktop();
}
void BrowserCommands::saveDesktopFromClip()
{
    t.desktop.saveDesktopFromClip();
}
void BrowserCommands::saveTextFromClip()
{
    t.desktop.saveTextFromClip();
}
void BrowserCommands::mailInbox()
{
    // The three mail commands differ only in the folder name they pass.
    t.mail.OutlookLogon(QStringLiteral("Inbox"));
}
void BrowserCommands::mailOutbox()
{
    t.mail.OutlookLogon(QStringLiteral("Outbox"));
}
void BrowserCommands::mailContacts()
{
    t.mail.OutlookLogon(QStringLiteral("Contacts"));
}
void BrowserCommands::displayCurrentHtmlDoc()
{
    t.documents.displayCurrentHtmlDoc();
}
void BrowserCommands::listLinks()
{
    t.documents.listLinks();
}
void BrowserCommands::displayLinkHtmlDoc()
{
    t.documents.displayLinkHtmlDoc();
}
void BrowserCommands::printHtmlDoc()
{
    t.documents.printHtmlDoc();
}
void BrowserCommands::saveHtmlDoc()
{
    t.documents.saveHtmlDoc();
}
void BrowserCommands::restoreWebBrowser()
{
    // A Links command still waiting would otherwise switch to text view when its answer comes.
    t.documents.endWaits();
    t.viewModes.restoreWebBrowser();
}
