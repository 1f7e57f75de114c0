// The words of the certificate question and of the explanation of a problem that cannot be let past.

#include "components/pages/certificatequestions.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWebEngineCertificateError>

#include <memory>

class TestCertificateQuestions : public QObject
{
    Q_OBJECT

private slots:
    void theQuestionNamesTheHostAndTheProblemAndDefaultsToNo_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("words");
        QTest::newRow("self-signed") << int(QWebEngineCertificateError::CertificateAuthorityInvalid)
                                     << "was not issued by an authority this computer trusts";
        QTest::newRow("expired") << int(QWebEngineCertificateError::CertificateDateInvalid)
                                 << "has expired, or is not valid yet";
        QTest::newRow("another name") << int(QWebEngineCertificateError::CertificateCommonNameInvalid)
                                      << "was issued for another site's name";
        QTest::newRow("revoked") << int(QWebEngineCertificateError::CertificateRevoked)
                                 << "was withdrawn by the authority that issued it";
        QTest::newRow("unknown to this program") << -999 << "is invalid";
    }

    void theQuestionNamesTheHostAndTheProblemAndDefaultsToNo()
    {
        QFETCH(int, type);
        QFETCH(QString, words);
        QWidget window;
        const std::unique_ptr<QMessageBox> box(
            CertificateQuestions::createQuestion(QStringLiteral("bank.test"), type, &window));
        QCOMPARE(box->windowTitle(), QStringLiteral("Certificate problem at bank.test"));
        QVERIFY2(box->text().contains(QStringLiteral("bank.test")), qPrintable(box->text()));
        QVERIFY2(box->text().contains(words), qPrintable(box->text()));
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::No));
        QCOMPARE(box->escapeButton(), box->button(QMessageBox::No));
        QCOMPARE(box->textFormat(), Qt::PlainText);
    }

    void aProblemThatCannotBeLetPastIsExplainedWithNoWayOn()
    {
        QWidget window;
        const std::unique_ptr<QMessageBox> box(CertificateQuestions::createExplanation(
            QStringLiteral("bank.test"), QWebEngineCertificateError::CertificateDateInvalid, &window));
        QVERIFY2(box->text().contains(QStringLiteral("bank.test")), qPrintable(box->text()));
        QVERIFY2(box->text().contains(QStringLiteral("has expired")), qPrintable(box->text()));
        QVERIFY2(box->text().contains(QStringLiteral("cannot be let past")), qPrintable(box->text()));
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QVERIFY(!CertificateQuestions::isLetPast(QStringLiteral("bank.test")));
    }
};

QTEST_MAIN(TestCertificateQuestions)
#include "tst_certificatequestions.moc"
