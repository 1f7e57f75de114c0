#include "browser/addressbar.h"

#include "browser/browsercontrols.h"
#include "browser/browserstate.h"
#include "browser/recenturlmenu.h"
#include "browser/viewmodes.h"
#include "components/mousepointer.h"
#include "components/timers.h"
#include "components/webengine.h"
#include "core/apperror.h"

#include <QComboBox>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

void AddressBar::navigateTo(const QString &address)
{
    m_pointer.set(MousePointer::Hourglass);
    if (!address.isEmpty()) {
        c.cboLinksList->clear();
        m_viewModes.restoreWebBrowser();
        enableTimer(c.timer1);
        c.ctlWebBrowser->navigate(address);
    }
    m_pointer.set(MousePointer::Default);
}

void AddressBar::click()
{
    if (m_state.mbSuppressAddressClick)
        return;
    c.cboLinksList->clear();
    navigateTo(c.cboAddress->currentText());
    // The flag is the one left by the navigation completed before this request.
    if (m_state.mbLastURLWasNew)
        return;
    m_history.writeRecentURLs(c.cboAddress->currentText());
    m_history.readRecentURLs();
    c.ctlWebBrowser->setFocus();
}

void AddressBar::keyPress(int keyAscii)
{
    if (keyAscii == 13)
        click();
}

void AddressBar::downloadComplete()
{
    resumeNext([&] { c.window->setWindowTitle(c.ctlWebBrowser->locationName()); });
}

void AddressBar::navigateComplete2()
{
    resumeNext([&] { c.window->setWindowTitle(c.ctlWebBrowser->locationName()); });
    int match = -1;
    resumeNext([&] {
        for (int i = 0; i < c.cboAddress->count(); ++i) {
            if (c.cboAddress->itemText(i) == c.ctlWebBrowser->locationURL()) {
                match = i;
                break;
            }
        }
    });
    m_state.mbSuppressAddressClick = true;
    if (match >= 0) {
        resumeNext([&] { c.cboAddress->removeItem(match); });
        m_state.mbLastURLWasNew = false;
    } else {
        m_state.mbLastURLWasNew = true;
    }
    resumeNext([&] { c.cboAddress->insertItem(0, c.ctlWebBrowser->locationURL()); });
    resumeNext([&] {
        c.cboAddress->setCurrentIndex(0);
        // Setting the position raises the box's Click, as a pick by the user does; the flag makes it return.
        click();
    });
    m_state.mbSuppressAddressClick = false;
}

void AddressBar::timerTick()
{
    if (c.ctlWebBrowser->busy()) {
        c.window->setWindowTitle(QStringLiteral("Processing..."));
    } else {
        c.window->setWindowTitle(c.ctlWebBrowser->locationName());
        c.tbrProgress->setValue(0);
    }
}

void AddressBar::stop()
{
    resumeNext([this] { c.tbrProgress->setValue(0); });
    resumeNext([this] { c.timer1->stop(); });
    resumeNext([this] { c.ctlWebBrowser->stop(); });
    resumeNext([this] { c.window->setWindowTitle(c.ctlWebBrowser->locationName()); });
}
