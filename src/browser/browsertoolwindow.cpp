/*
 * Carries out each ToolWindow request through the part that owns the control. Address text comes
 * from the address bar, link-list work goes to the link panel, view switches go to the view modes,
 * and error reports go to the user-message box.
 */
#include "browser/browsertoolwindow.h"

#include "browser/addressbar.h"
#include "browser/linkpanel.h"
#include "browser/viewmodes.h"
#include "components/app/usermessages.h"
#include "core/apperror.h"

QString BrowserToolWindow::addressText() const
{
    return m.addressBar.text();
}

void BrowserToolWindow::showLinkPanel()
{
    m.links.setVisible(true);
}

void BrowserToolWindow::clearLinks()
{
    m.links.clear();
}

void BrowserToolWindow::addLink(const QString &address)
{
    m.links.add(address);
}

void BrowserToolWindow::chooseFirstLink()
{
    m.links.chooseFirst();
}

QString BrowserToolWindow::linkText() const
{
    return m.links.text();
}

void BrowserToolWindow::showTextView()
{
    m.viewModes.showTextView();
}

void BrowserToolWindow::showBrowserView()
{
    m.viewModes.showBrowserView();
}

void BrowserToolWindow::ErrMsgProc(const QString &procedureName, const AppError &error)
{
    // For example, procedure Load and error 5 "Bad call" give Load, a line break, then 5 followed
    // by five spaces and Bad call.
    m.messages.show(procedureName + QStringLiteral("\r\n") + QString::number(error.number())
        + QStringLiteral("     ") + error.description());
}
