#include "browser/addressbar.h"

#include "browser/browserstate.h"
#include "browser/controlstyle.h"
#include "browser/icons.h"
#include "browser/linkpanel.h"
#include "browser/recenturlmenu.h"
#include "browser/twips.h"
#include "browser/viewmodes.h"
#include "browser/webtoolbar.h"
#include "components/app/mousepointer.h"
#include "components/app/untrappedguard.h"
#include "components/engine/webengine.h"
#include "core/apperror.h"
#include "core/layoutrules.h"
#include "core/webaddress.h"

#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>

using namespace ControlStyle;

namespace {

// The address a drag carries: a link's or a file's (the first of its address list), or text that is one
// address naming its scheme. Empty for anything else, such as words, which go into the text as typed ones do.
// A script address is never visited from a drop: a page could have the user run its script on another page.
QString droppedAddress(const QMimeData *data)
{
    if (!data)
        return {};
    QUrl url;
    QString address;
    if (const QList<QUrl> urls = data->urls(); !urls.isEmpty()) {
        url = urls.first();
        address = url.toString(QUrl::EncodeSpaces);
    } else {
        address = data->text().trimmed();
        url = QUrl(address, QUrl::StrictMode);
        if (address.contains(QRegularExpression(QStringLiteral("\\s")))
            || !address.contains(QLatin1String("://")))
            return {};
    }
    const bool script = url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0;
    return url.isValid() && !script ? address : QString();
}

} // namespace

AddressBar::AddressBar(Parts parts)
    : m(parts), m_row(panel(m.window, "picAddressContainer")),
      m_label(label(m_row, "lblAddress", QStringLiteral("Address:"), 60, 90, 825, 165)),
      m_box(comboBox(m_row, "cboAddress", QStringLiteral("Address"), true)),
      m_security(named(new QLabel(m_row), "imgConnectionSecurity")),
      m_busyTimer(named(new QTimer(m.window), "timer1"))
{
    Twips::place(m_row, 0, 360, 11880, 435);
    paintBackground(m_box, Qt::white);
    Twips::place(m_box, 960, 30, 5145, 315);
    Twips::place(m_security, LayoutRules::securityIconLeft(960, 5145), LayoutRules::securityIconTop(30, 315),
        LayoutRules::SecurityIconSize, LayoutRules::SecurityIconSize);
    m_security->setAlignment(Qt::AlignCenter);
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
    if (watched == m_box->lineEdit() && takesDrop(event))
        return true;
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

// A dropped link replaces the text and is visited at once, as browsers' address boxes do; the box's own drop
// would insert the link's text where it fell.
bool AddressBar::takesDrop(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drag = static_cast<QDropEvent *>(event);
    const QString address = droppedAddress(drag->mimeData());
    if (address.isEmpty())
        return false;
    drag->acceptProposedAction();
    if (type == QEvent::Drop) {
        m.guard.run([this, &address] {
            m_box->setEditText(address);
            keyPress(13);
        });
    }
    return true;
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
    const QString typed = m_box->currentText();
    // The engine is given the password; the box shows the address without it from now on.
    const QString shown = addressWithoutPassword(typed);
    if (shown != typed)
        m_box->setEditText(shown);
    navigateTo(typed);
    // The flag is the one left by the navigation completed before this request.
    if (m.state.mbLastURLWasNew)
        return;
    m.history.writeRecentURLs(shown);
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
    showConnectionSecurity();
}

void AddressBar::navigateComplete2()
{
    resumeNext([&] { setCaption(m.engine.locationName()); });
    showConnectionSecurity();
    int match = -1;
    resumeNext([&] {
        for (int i = 0; i < m_box->count(); ++i) {
            if (m_box->itemText(i) == addressWithoutPassword(m.engine.locationURL())) {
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
    resumeNext([&] { m_box->insertItem(0, addressWithoutPassword(m.engine.locationURL())); });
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

QWidget *AddressBar::box() const
{
    return m_box;
}

QWidget *AddressBar::securityIcon() const
{
    return m_security;
}

void AddressBar::stretchTo(float scaleWidth)
{
    Twips::setWidth(m_box, LayoutRules::addressBoxWidth(scaleWidth, Twips::left(m_box)));
}

void AddressBar::showConnectionSecurity()
{
    struct Look
    {
        const char *picture;
        const char *name;
        const char *explanation;
    };
    using Security = WebEngine::ConnectionSecurity;
    const auto lookOf = [](Security security) -> Look {
        switch (security) {
        case Security::Verified:
            return {"connVerified", "Verified connection",
                "The page came over an encrypted connection whose certificate was verified."};
        case Security::UserAccepted:
            return {"connLetPast", "Unverified certificate, let past by you",
                "The page came over an encrypted connection whose certificate could not be verified; you "
                "chose "
                "to load it anyway."};
        case Security::Plain:
            return {"connPlain", "Not encrypted: plain HTTP",
                "The page came over plain HTTP: others on the network can read and change it."};
        case Security::None:
            break;
        }
        return {nullptr, "", ""};
    };
    Security security = Security::None;
    resumeNext([&] { security = m.engine.connectionSecurity(); });
    const Look look = lookOf(security);
    // The place stays taken without a picture, so the box never jumps.
    m_security->setPixmap(
        look.picture ? Icons::forKey(QLatin1String(look.picture)).pixmap(m_security->size()) : QPixmap());
    m_security->setAccessibleName(QLatin1String(look.name));
    m_security->setToolTip(QLatin1String(look.explanation));
}

void AddressBar::setCaption(const QString &caption)
{
    // A page without a title is named by its address.
    m.window->setWindowTitle(addressWithoutPassword(caption));
}
