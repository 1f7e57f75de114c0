#include "browser/addressbar.h"

#include "browser/browserstate.h"
#include "browser/controlstyle.h"
#include "browser/linkpanel.h"
#include "browser/recenturlmenu.h"
#include "browser/twips.h"
#include "browser/viewmodes.h"
#include "browser/webtoolbar.h"
#include "components/mousepointer.h"
#include "components/untrappedguard.h"
#include "components/webengine.h"
#include "core/apperror.h"
#include "core/layoutrules.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace ControlStyle;

AddressBar::AddressBar(Parts parts)
    : m(parts), m_row(panel(m.window, "picAddressContainer")),
      m_label(label(m_row, "lblAddress", QStringLiteral("Address:"), 60, 90, 825, 165)),
      m_box(comboBox(m_row, "cboAddress", QStringLiteral("Address"), true)),
      m_busyTimer(named(new QTimer(m.window), "timer1"))
{
    Twips::place(m_row, 0, 360, 11880, 435);
    paintBackground(m_box, Qt::white);
    Twips::place(m_box, 960, 30, 5145, 315);
    m_label->setBuddy(m_box);
    m_busyTimer->setInterval(500);

    connect(m_box, &QComboBox::activated, this, [this] { m.guard.run([this] { click(); }); });
    // Typed keys arrive at the combo box, which hands them to its line edit directly, past the line edit's
    // filters; keys sent to the line edit itself do pass them.
    m_box->installEventFilter(this);
    m_box->lineEdit()->installEventFilter(this);
    connect(&m.engine, &WebEngine::downloadComplete, this, &AddressBar::downloadComplete);
    connect(&m.engine, &WebEngine::navigateComplete2, this, &AddressBar::navigateComplete2);
    connect(m_busyTimer, &QTimer::timeout, this, [this] { m.guard.run([this] { timerTick(); }); });
}

bool AddressBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m.guard.run([this] { keyPress(13); });
            // The box's own Enter handling would pick a matching list entry a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AddressBar::navigateTo(const QString &address)
{
    m.pointer.set(MousePointer::Hourglass);
    if (!address.isEmpty()) {
        m.links.clear();
        m.viewModes.restoreWebBrowser();
        enableBusyTimer();
        m.engine.navigate(address);
    }
    m.pointer.set(MousePointer::Default);
}

void AddressBar::click()
{
    if (m.state.mbSuppressAddressClick)
        return;
    m.links.clear();
    navigateTo(m_box->currentText());
    // The flag is the one left by the navigation completed before this request.
    if (m.state.mbLastURLWasNew)
        return;
    m.history.writeRecentURLs(m_box->currentText());
    m.history.readRecentURLs();
    m.engine.setFocus();
}

void AddressBar::keyPress(int keyAscii)
{
    if (keyAscii == 13)
        click();
}

void AddressBar::downloadComplete()
{
    resumeNext([&] { setCaption(m.engine.locationName()); });
}

void AddressBar::navigateComplete2()
{
    resumeNext([&] { setCaption(m.engine.locationName()); });
    int match = -1;
    resumeNext([&] {
        for (int i = 0; i < m_box->count(); ++i) {
            if (m_box->itemText(i) == m.engine.locationURL()) {
                match = i;
                break;
            }
        }
    });
    m.state.mbSuppressAddressClick = true;
    if (match >= 0) {
        resumeNext([&] { m_box->removeItem(match); });
        m.state.mbLastURLWasNew = false;
    } else {
        m.state.mbLastURLWasNew = true;
    }
    resumeNext([&] { m_box->insertItem(0, m.engine.locationURL()); });
    resumeNext([&] {
        m_box->setCurrentIndex(0);
        // Setting the position raises the box's Click, as a pick by the user does; the flag makes it return.
        click();
    });
    m.state.mbSuppressAddressClick = false;
}

void AddressBar::timerTick()
{
    if (m.engine.busy()) {
        setCaption(QStringLiteral("Processing..."));
    } else {
        setCaption(m.engine.locationName());
        m.toolbar.setProgress(0);
    }
}

void AddressBar::stop()
{
    resumeNext([this] { m.toolbar.setProgress(0); });
    resumeNext([this] { m_busyTimer->stop(); });
    resumeNext([this] { m.engine.stop(); });
    resumeNext([this] { setCaption(m.engine.locationName()); });
}

QString AddressBar::text() const
{
    return m_box->currentText();
}

void AddressBar::setEditText(const QString &text)
{
    m_box->setEditText(text);
}

void AddressBar::setFocus()
{
    m_box->setFocus();
}

void AddressBar::focusWithTextSelected()
{
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->lineEdit()->selectAll();
}

void AddressBar::enableBusyTimer()
{
    if (!m_busyTimer->isActive())
        m_busyTimer->start();
}

void AddressBar::stretchTo(float scaleWidth)
{
    Twips::setWidth(m_box, LayoutRules::stretchedComboWidth(scaleWidth, Twips::left(m_box)));
}

void AddressBar::setCaption(const QString &caption)
{
    m.window->setWindowTitle(caption);
}
