#include "core/apperror.h"
#include "core/webaddress.h"

#include <QTest>

class TestWebAddress : public QObject
{
    Q_OBJECT

private slots:
    void typedAddressBecomesTheUrlToLoad_data();
    void typedAddressBecomesTheUrlToLoad();
    void invalidAddressIsRefusedNamingIt_data();
    void invalidAddressIsRefusedNamingIt();
    void invalidAddressIsNamedWithoutItsPassword();
    void passwordIsTakenOutOfTheAddress_data();
    void wordsAreSearchedForAndAddressesLoaded_data();
    void wordsAreSearchedForAndAddressesLoaded();
    void passwordIsTakenOutOfTheAddress();
};

void TestWebAddress::typedAddressBecomesTheUrlToLoad_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    QTest::newRow("full address") << "http://example.org/a?b=c"
                                  << "http://example.org/a?b=c";
    QTest::newRow("host only") << "example.org"
                               << "http://example.org";
    QTest::newRow("host and port") << "127.0.0.1:8080/x"
                                   << "http://127.0.0.1:8080/x";
    QTest::newRow("spaces around") << "  https://example.org/  "
                                   << "https://example.org/";
    QTest::newRow("space in the path") << "http://example.org/a b"
                                       << "http://example.org/a b";
    QTest::newRow("local file") << "/tmp/a b.html"
                                << "file:///tmp/a b.html";
    QTest::newRow("built-in page") << "qrc:/home/index.html"
                                   << "qrc:/home/index.html";
    QTest::newRow("blank page") << "about:blank"
                                << "about:blank";
    QTest::newRow("host named like a scheme, typed with it") << "http://http/"
                                                             << "http://http/";
    QTest::newRow("host beginning like a scheme") << "httpbin.test/x"
                                                  << "http://httpbin.test/x";
    QTest::newRow("international host") << "http://münchen.example/"
                                        << "http://xn--mnchen-3ya.example/";
}

void TestWebAddress::typedAddressBecomesTheUrlToLoad()
{
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QCOMPARE(urlFromTypedAddress(typed).toString(), url);
}

void TestWebAddress::invalidAddressIsRefusedNamingIt_data()
{
    QTest::addColumn<QString>("typed");
    // Guessing would make these an address on the host "http" (http://http//exa mple.com/).
    QTest::newRow("space in the host") << "http://exa mple.com/";
    QTest::newRow("space in a secure host") << "https://ex ample.com";
    QTest::newRow("space in a file server's host") << "ftp://x y/";
    QTest::newRow("no host") << "http://";
    QTest::newRow("no host, one slash") << "http:/x";
    QTest::newRow("colon left out") << "http//exa mple.com/";
    QTest::newRow("colon left out, secure") << "https//example.com/";
    QTest::newRow("colon left out, file server") << "ftp//example.com";
    QTest::newRow("one slash, no colon") << "http/example.com";
    QTest::newRow("words") << "two words";
    QTest::newRow("nothing but spaces") << "   ";
}

void TestWebAddress::invalidAddressIsRefusedNamingIt()
{
    QFETCH(QString, typed);
    try {
        const QUrl url = urlFromTypedAddress(typed);
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(url.toString())));
    } catch (const AppError &error) {
        // The classic number for an argument that cannot be used, and a sentence naming the address.
        QCOMPARE(error.number(), ErrorNumber::InvalidProcedureCall);
        QCOMPARE(
            error.description(), QStringLiteral("The address \"%1\" is not a valid address.").arg(typed));
    }
}

void TestWebAddress::invalidAddressIsNamedWithoutItsPassword()
{
    try {
        urlFromTypedAddress(QStringLiteral("http://joe:secret@exa mple.com/"));
        QFAIL("accepted");
    } catch (const AppError &error) {
        QCOMPARE(error.description(),
            QStringLiteral("The address \"http://joe@exa mple.com/\" is not a valid address."));
    }
}

void TestWebAddress::passwordIsTakenOutOfTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "http://joe:secret@example.org/a"
                                       << "http://joe@example.org/a";
    QTest::newRow("port, query and fragment kept") << "https://joe:se:cret@example.org:8443/a?b=c#d"
                                                   << "https://joe@example.org:8443/a?b=c#d";
    QTest::newRow("'@' in the password") << "http://joe:p@ss@example.org/"
                                         << "http://joe@example.org/";
    QTest::newRow("password alone") << "ftp://:secret@example.org"
                                    << "ftp://example.org";
    QTest::newRow("empty password") << "http://joe:@example.org/"
                                    << "http://joe@example.org/";
    QTest::newRow("letters kept as typed") << "  HTTP://Joe:Secret@Example.ORG/Path  "
                                           << "  HTTP://Joe@Example.ORG/Path  ";
    QTest::newRow("typed without a scheme") << "joe:secret@127.0.0.1:8080/x"
                                            << "joe@127.0.0.1:8080/x";
    QTest::newRow("user only") << "http://joe@example.org/"
                               << "http://joe@example.org/";
    QTest::newRow("'@' and ':' in the path") << "http://example.org/a:b@c"
                                             << "http://example.org/a:b@c";
    QTest::newRow("'@' and ':' in the query") << "http://example.org?to=a:b@c"
                                              << "http://example.org?to=a:b@c";
    QTest::newRow("mail address") << "mailto:joe@example.org"
                                  << "mailto:joe@example.org";
    QTest::newRow("no address") << "two words, a@b"
                                << "two words, a@b";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestWebAddress::passwordIsTakenOutOfTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(addressWithoutPassword(address), shown);
}

QTEST_GUILESS_MAIN(TestWebAddress)
#include "tst_core_webaddress.moc"

void TestWebAddress::wordsAreSearchedForAndAddressesLoaded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    const QString search = QStringLiteral("http://s.test/?q=");
    QTest::newRow("two words") << "two words" << search + "two%20words";
    QTest::newRow("spaces around and between")
        << "  many   spaced words " << search + "many%20spaced%20words";
    // Nothing typed reaches the query's other parts or a fragment.
    QTest::newRow("characters of an address")
        << "a&b=c #x ?y /z" << search + "a%26b%3Dc%20%23x%20%3Fy%20%2Fz";
    QTest::newRow("words in another script")
        << "grüße aus köln" << search + "gr%C3%BC%C3%9Fe%20aus%20k%C3%B6ln";
    QTest::newRow("one word is a host") << "intranet"
                                        << "http://intranet";
    QTest::newRow("a dot makes an address") << "example.org"
                                            << "http://example.org";
    QTest::newRow("a scheme makes an address") << "about:blank"
                                               << "about:blank";
}

void TestWebAddress::wordsAreSearchedForAndAddressesLoaded()
{
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QCOMPARE(
        urlFromTypedText(typed, QStringLiteral("http://s.test/?q=%s")).toString(QUrl::FullyEncoded), url);
}
