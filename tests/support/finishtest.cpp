/*
 * Ends each end-to-end test: after a failure it saves the screen under a name built from the test
 * program, function and data row, then fails the test if the browser crashed.
 */
#include "finishtest.h"

#include "browserprocess.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace {

// "tst_e2e_mail", "closingTheWindow", "save text" give "e2e_mail_closingTheWindow_save_text_failed".
QString failedScreenName()
{
    QString name = QCoreApplication::applicationName();
    // The "tst_" prefix is dropped.
    if (name.startsWith(QLatin1String("tst_")))
        name.remove(0, 4);
    name += QLatin1Char('_') + QLatin1String(QTest::currentTestFunction());
    if (const char *row = QTest::currentDataTag())
        name += QLatin1Char('_') + QString::fromUtf8(row);
    // Each run of characters other than letters, digits, underscore and hyphen becomes one
    // underscore: "save text" gives "save_text".
    static const QRegularExpression notForAFileName(QStringLiteral("[^A-Za-z0-9_-]+"));
    return name.replace(notForAFileName, QStringLiteral("_")) + QStringLiteral("_failed");
}

} // namespace

void finishTest(BrowserProcess &browser)
{
    if (QTest::currentTestFailed()) {
        const QString saved = browser.screenshot(failedScreenName());
        // An empty path means nothing was saved, so nothing is reported.
        if (!saved.isEmpty())
            qInfo().noquote() << "the screen at the failure:" << saved;
    }
    // An end the event loop has not yet been told of still counts.
    QCoreApplication::processEvents();
    QVERIFY2(!browser.crashed(), qPrintable(QStringLiteral("the program crashed: ") + browser.describe()));
}
