// The command line, the message a second start sends to the running program, and the search of the find row.

#include "core/commandline.h"
#include "core/handover.h"
#include "core/textsearch.h"

#include <QTemporaryDir>
#include <QTest>

using Action = CommandLine::Action;
// Lets `Action` serve as a QTest data column read back with `QFETCH`.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void argumentsSayWhatToDo_data();
    void argumentsSayWhatToDo();
    void aLocalFileIsOpenedAsAFileAddress();
    void handOverCarriesOneAddress_data();
    void handOverCarriesOneAddress();
    void anythingButOneAddressIsNoMessage_data();
    void anythingButOneAddressIsNoMessage();
    void findMovesThroughTheOccurrences_data();
    void findMovesThroughTheOccurrences();
};

void TestCommandLine::argumentsSayWhatToDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("newInstance");
    QTest::addColumn<QString>("error");
    // An empty address or error column means none. `newInstance` is true only in the row that
    // passes --new-instance.
    QTest::newRow("nothing: the ordinary start") << QStringList() << Action::Start << "" << false << "";
    QTest::newRow("an address") << QStringList {"https://example.org/a?b"} << Action::Start
                                << "https://example.org/a?b" << false << "";
    QTest::newRow("a typed address") << QStringList {"example.org"} << Action::Start << "example.org" << false
                                     << "";
    QTest::newRow("a separate program")
        << QStringList {"--new-instance", "example.org"} << Action::Start << "example.org" << true << "";
    QTest::newRow("help") << QStringList {"--help"} << Action::Help << "" << false << "";
    // With -h, the address that follows is dropped: only `Help` is reported.
    QTest::newRow("help, short") << QStringList {"-h", "example.org"} << Action::Help << "" << false << "";
    QTest::newRow("version") << QStringList {"--version"} << Action::Version << "" << false << "";
    // `Help` beats `Version` even when `--version` comes first.
    QTest::newRow("help wins over version")
        << QStringList {"--version", "--help"} << Action::Help << "" << false << "";
    QTest::newRow("unknown option") << QStringList {"--frobnicate"} << Action::Refuse << "" << false
                                    << "unknown option '--frobnicate'";
    // Toolkit options are refused like any unknown option; the error names only the option, not
    // its value.
    QTest::newRow("toolkit option") << QStringList {"-platform", "xcb"} << Action::Refuse << "" << false
                                    << "unknown option '-platform'";
    QTest::newRow("two addresses") << QStringList {"a.example", "b.example"} << Action::Refuse << "" << false
                                   << "one address at a time, not 2";
    // A blank argument counts as an empty address, not as a name of one space.
    QTest::newRow("an empty address")
        << QStringList {" "} << Action::Refuse << "" << false << "the address is empty";
    // The scheme is recognised regardless of letter case.
    QTest::newRow("a script address") << QStringList {"JavaScript:alert(1)"} << Action::Refuse << "" << false
                                      << "script addresses are not opened from the command line";
    // After --, arguments starting with a dash are addresses, not options.
    QTest::newRow("after --, a dash is an address")
        << QStringList {"--", "-x.example"} << Action::Start << "-x.example" << false << "";
}

void TestCommandLine::argumentsSayWhatToDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, address);
    QFETCH(bool, newInstance);
    QFETCH(QString, error);
    // No argument in these rows names an existing file in this directory, so each address stays as
    // typed.
    const CommandLine line = CommandLine::parse(arguments, QStringLiteral("/nonexistent-directory"));
    QCOMPARE(line.action, action);
    QCOMPARE(line.address, address);
    QCOMPARE(line.newInstance, newInstance);
    QCOMPARE(line.error, error);
}

void TestCommandLine::aLocalFileIsOpenedAsAFileAddress()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // The space and the '#' in the name would break a plain URL; the fully encoded local-file URL
    // turns them into escapes.
    QFile page(directory.filePath(QStringLiteral("a page #1.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();

    const QString expected = QUrl::fromLocalFile(page.fileName()).toString(QUrl::FullyEncoded);
    // A relative name is resolved against the given directory; an absolute path is resolved
    // whatever the directory is.
    QCOMPARE(CommandLine::parse({QStringLiteral("a page #1.html")}, directory.path()).address, expected);
    QCOMPARE(CommandLine::parse({page.fileName()}, QStringLiteral("/")).address, expected);
    // A name that is no file stays an address as typed.
    QCOMPARE(CommandLine::parse({QStringLiteral("missing.html")}, directory.path()).address,
        QStringLiteral("missing.html"));
}

void TestCommandLine::handOverCarriesOneAddress_data()
{
    QTest::addColumn<QString>("address");
    // Even an empty address makes a valid message, and it comes back empty rather than as no
    // message.
    QTest::newRow("no address: only the window") << "";
    QTest::newRow("an address") << "https://example.org/a b?c=d#e";
    QTest::newRow("a file") << "file:///tmp/a%20b.html";
    QTest::newRow("beyond ASCII") << "http://münchen.example/straße";
}

void TestCommandLine::handOverCarriesOneAddress()
{
    QFETCH(QString, address);
    // Encoding and decoding must give back the same address, including non-ASCII text.
    const std::optional<QString> received = HandOver::addressIn(HandOver::message(address));
    QVERIFY(received);
    QCOMPARE(*received, address);
}

void TestCommandLine::anythingButOneAddressIsNoMessage_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("no line end") << QByteArray("open http://example.org/");
    QTest::newRow("another verb") << QByteArray("quit\n");
    QTest::newRow("verb glued to the address") << QByteArray("openhttp://example.org/\n");
    QTest::newRow("only blanks") << QByteArray("open   \n");
    // A carriage return inside the line counts as a second line.
    QTest::newRow("two lines") << QByteArray("open http://a.example/\rhttp://b.example/\n");
    QTest::newRow("a control character") << QByteArray("open http://a.example/\x01\n");
    QTest::newRow("not UTF-8") << QByteArray("open http://a.example/\xff\xfe\n");
    QTest::newRow("a script") << QByteArray("open javascript:alert(document.cookie)\n");
    // The address alone is `MaxMessageBytes` long, so the whole message goes over the limit.
    QTest::newRow("too long") << QByteArray(
        "open http://a.example/" + QByteArray(HandOver::MaxMessageBytes, 'a') + "\n");
}

void TestCommandLine::anythingButOneAddressIsNoMessage()
{
    QFETCH(QByteArray, line);
    QVERIFY(!HandOver::addressIn(line));
}

void TestCommandLine::findMovesThroughTheOccurrences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("total");
    // The occurrences start at 0, 5 and 13, so `total` is 3 and `number` counts from 1.
    const QString text = QStringLiteral("Cat, cat and CAT");
    QTest::newRow("first, ignoring case") << text << "cat" << qsizetype(0) << false << qsizetype(0) << 1 << 3;
    // A forward search takes the first start at or after `from`: from 1 that is 5, the second
    // occurrence.
    QTest::newRow("next") << text << "cat" << qsizetype(1) << false << qsizetype(5) << 2 << 3;
    // No start lies at or after 14, so the search wraps round to 0.
    QTest::newRow("round the end") << text << "cat" << qsizetype(14) << false << qsizetype(0) << 1 << 3;
    // A backward search takes the last start before `from`: from 13 that is 5. From 0 it wraps
    // round to 13, the third.
    QTest::newRow("previous") << text << "cat" << qsizetype(13) << true << qsizetype(5) << 2 << 3;
    QTest::newRow("previous, round the start")
        << text << "cat" << qsizetype(0) << true << qsizetype(13) << 3 << 3;
    // With no match, or nothing to search for, `position` is -1 and both counts are 0.
    QTest::newRow("none") << text << "dog" << qsizetype(0) << false << qsizetype(-1) << 0 << 0;
    QTest::newRow("nothing searched") << text << "" << qsizetype(0) << false << qsizetype(-1) << 0 << 0;
    // Overlapping matches count: "aa" occurs in "aaaa" at 0, 1 and 2.
    QTest::newRow("overlapping") << QStringLiteral("aaaa") << "aa" << qsizetype(1) << false << qsizetype(1)
                                 << 2 << 3;
}

void TestCommandLine::findMovesThroughTheOccurrences()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(qsizetype, from);
    QFETCH(bool, backward);
    // `QTEST` compares each field with the data column of the same name.
    const TextMatch match = findInText(text, needle, from, backward);
    QTEST(match.position, "position");
    QTEST(match.number, "number");
    QTEST(match.total, "total");
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_core_commandline.moc"
