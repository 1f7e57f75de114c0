#include "components/engine/popupwindow.h"

#include "components/engine/browserprofile.h"
#include "components/pages/certificatequestions.h"
#include "components/pages/loginprompts.h"
#include "components/pages/pagedialogs.h"
#include "components/pages/pagepermissions.h"
#include "core/webaddress.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

constexpr QSize DefaultSize(640, 480);
constexpr QSize SmallestSize(200, 150);

QSize sizeFor(const QRect &requested, const QWidget *window)
{
    const QSize wanted
        = requested.size().isValid() && !requested.size().isEmpty() ? requested.size() : DefaultSize;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize largest = screen ? screen->availableGeometry().size() : DefaultSize;
    return wanted.expandedTo(SmallestSize).boundedTo(largest);
}

} // namespace

PopupWindow::PopupWindow(QWebEngineProfile *profile, const QRect &requested,
    BrowserPage::OpenInBrowser openInBrowser, QWidget *window)
    : QWidget(window, Qt::Window)
{
    setObjectName(QStringLiteral("popupWindow"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("popupAddress"));
    m_address->setAccessibleName(QStringLiteral("Address"));
    m_address->setReadOnly(true);
    m_view = new QWebEngineView(this);
    // Its own pop-ups become windows of the browser window: they may outlive this one.
    auto *dialogs = new PageDialogs(this);
    m_view->setPage(new BrowserPage(profile, dialogs, window, std::move(openInBrowser), m_view));
    // A log-in pop-up asks for its site's password, about its certificate, or for a feature of the computer,
    // as the browser window does.
    new LoginPrompts(m_view->page(), dialogs, this);
    new CertificateQuestions(m_view->page(), dialogs, this);
    new PagePermissions(m_view->page(), dialogs, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_address);
    layout->addWidget(m_view, 1);
    // The page's size is what was asked for; the address row comes on top of it.
    const QSize pageSize = sizeFor(requested, window);
    resize(pageSize.width(), pageSize.height() + m_address->sizeHint().height());

    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        m_address->setText(addressWithoutPassword(url.toString()));
        m_address->setCursorPosition(0);
    });
    connect(page, &QWebEnginePage::titleChanged, this,
        [this](const QString &title) { setWindowTitle(title.isEmpty() ? m_address->text() : title); });
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
}

PopupWindow::~PopupWindow()
{
    // Before the view, which the children's deletion takes next.
    BrowserProfile::endPage(m_view->page());
}

QWebEnginePage *PopupWindow::page() const
{
    return m_view->page();
}
