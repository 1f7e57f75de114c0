// A site whose certificate the engine cannot verify, met in the built program: the question that names the
// host and the problem, No and Yes, the host let past for the rest of the run, and the icon beside the
// address box that says how each page came.

#include "browser/icons.h"
#include "browserprocess.h"
#include "finishtest.h"
#include "httpstestserver.h"
#include "testserver.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

class TestE2eCertificates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void anUnverifiedSiteIsAskedAboutOnceLetPast();

private:
    QString failure() const;
    QString waitForQuestion(const QStringList &known);
    // The picture the connection icon shows: one of the icon keys, or empty for none.
    QString iconShown();
    bool waitForIcon(const QString &picture);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<HttpsTestServer> m_secureServer;
    std::unique_ptr<BrowserProcess> m_browser;
    QString m_lastIcon;
};

namespace {

const QStringList Pictures {
    QStringLiteral("connVerified"), QStringLiteral("connLetPast"), QStringLiteral("connPlain")};

// The share of the area's pixels that differ visibly between the screen and a picture laid on the
// background.
double differingShare(const QImage &screen, const QRect &area, const QImage &expected)
{
    qint64 differing = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QColor a = screen.pixelColor(area.left() + x, area.top() + y);
            const QColor b = expected.pixelColor(x, y);
            differing
                += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 60;
        }
    }
    return double(differing) / (double(area.width()) * area.height());
}

} // namespace

void TestE2eCertificates::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
}

void TestE2eCertificates::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_secureServer = std::make_unique<HttpsTestServer>();
    QVERIFY2(m_secureServer->start(), qPrintable(m_secureServer->errorString()));
    m_browser = std::make_unique<BrowserProcess>();
}

void TestE2eCertificates::cleanup()
{
    if (m_browser)
        finishTest(*m_browser);
    m_browser.reset();
    m_secureServer.reset();
    m_server.reset();
}

QString TestE2eCertificates::failure() const
{
    return m_browser->errorString() + QStringLiteral(" icon: ") + m_lastIcon + QLatin1Char(' ')
        + m_browser->describe();
}

QString TestE2eCertificates::waitForQuestion(const QStringList &known)
{
    return m_browser->waitForOtherWindow(QStringLiteral("^Certificate problem at 127\\.0\\.0\\.1$"), known);
}

QString TestE2eCertificates::iconShown()
{
    const QRect area = m_browser->widgetRect(QStringLiteral("imgConnectionSecurity"))
                           .translated(m_browser->windowGeometry().topLeft());
    const QImage screen(m_browser->screenshot(QStringLiteral("e2e_certificates_icon")));
    if (area.isEmpty() || !screen.rect().contains(area))
        return QStringLiteral("<not on screen>");
    // The label's corner shows its background: each picture is laid on it as the label draws it.
    const QColor background = screen.pixelColor(area.topLeft());
    const auto onBackground = [&](const QString &picture) {
        QImage expected(area.size(), QImage::Format_ARGB32);
        expected.fill(background);
        if (!picture.isEmpty()) {
            QPainter painter(&expected);
            Icons::forKey(picture).paint(&painter, expected.rect());
        }
        return expected;
    };
    QString best;
    double bestShare = differingShare(screen, area, onBackground({}));
    for (const QString &picture : Pictures) {
        const double share = differingShare(screen, area, onBackground(picture));
        if (share < bestShare) {
            best = picture;
            bestShare = share;
        }
    }
    return bestShare < 0.05 ? best : QStringLiteral("<unknown picture>");
}

bool TestE2eCertificates::waitForIcon(const QString &picture)
{
    return QTest::qWaitFor(
        [&] {
            m_lastIcon = iconShown();
            return m_lastIcon == picture;
        },
        BrowserProcess::PageMs);
}

void TestE2eCertificates::anUnverifiedSiteIsAskedAboutOnceLetPast()
{
    QVERIFY2(m_browser->startAtHome(*m_server), qPrintable(failure()));
    QVERIFY2(waitForIcon(QStringLiteral("connPlain")), qPrintable(failure()));

    // No, the default answer: the engine's error page, and nothing was asked of the site.
    const QString first = m_secureServer->url(QStringLiteral("/first")).toString();
    QVERIFY(m_browser->enterAddress(first));
    const QString question = waitForQuestion({});
    QVERIFY2(!question.isEmpty(), qPrintable(failure()));
    m_browser->screenshot(QStringLiteral("e2e_certificates_question"));
    QVERIFY2(m_browser->answerQuestion(question, QStringLiteral("Return")), qPrintable(failure()));
    QVERIFY2(QTest::qWaitFor([&] { return m_browser->otherWindows().isEmpty(); }, BrowserProcess::PageMs),
        qPrintable(failure()));
    QVERIFY2(waitForIcon(QString()), qPrintable(failure()));
    QCOMPARE(m_secureServer->requestedPaths(), QStringList());

    // Asked again, since No is not kept; Yes loads the page.
    QVERIFY(m_browser->enterAddress(first));
    const QString again = waitForQuestion({question});
    QVERIFY2(!again.isEmpty(), qPrintable(failure()));
    QVERIFY2(m_browser->answerQuestion(again, QStringLiteral("alt+y")), qPrintable(failure()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("Secure first"))),
        qPrintable(failure()));
    QVERIFY2(waitForIcon(QStringLiteral("connLetPast")), qPrintable(failure()));

    // The host stays let past: another page of it loads without a question.
    QVERIFY(m_browser->enterAddress(m_secureServer->url(QStringLiteral("/second")).toString()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("Secure second"))),
        qPrintable(failure()));
    QVERIFY(m_browser->otherWindows().isEmpty());
    QVERIFY2(waitForIcon(QStringLiteral("connLetPast")), qPrintable(failure()));

    // Back to plain HTTP.
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/plain")).toString()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("plain"))),
        qPrintable(failure()));
    QVERIFY2(waitForIcon(QStringLiteral("connPlain")), qPrintable(failure()));
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eCertificates)
#include "tst_e2e_certificates.moc"
