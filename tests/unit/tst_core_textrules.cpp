#include "store/textrules.h"

#include <QTest>

class TestTextRules : public QObject
{
    Q_OBJECT

private slots:
    void trimSpacesRemovesCodeThirtyTwoOnly_data();
    void trimSpacesRemovesCodeThirtyTwoOnly();
    void lineBreaks_data();
    void lineBreaks();
    void systemCodePageRoundTrips();
};

void TestTextRules::trimSpacesRemovesCodeThirtyTwoOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces only") << "    "
                                 << "";
    QTest::newRow("both ends") << "  a b  "
                               << "a b";
    QTest::newRow("tab stays") << "\ta\t "
                               << "\ta\t";
    QTest::newRow("line breaks stay") << " \r\na\n "
                                      << "\r\na\n";
    QTest::newRow("no-break space stays") << QStringLiteral("\u00a0a ") << QStringLiteral("\u00a0a");
}

void TestTextRules::trimSpacesRemovesCodeThirtyTwoOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimSpaces(text), trimmed);
}

void TestTextRules::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<QString>("crLf");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("CR LF") << "a\r\nb\r\n"
                           << "a\nb\n"
                           << "a\r\nb\r\n";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\nb"
                             << "a\r\nb";
    QTest::newRow("lone LF") << "a\nb"
                             << "a\nb"
                             << "a\r\nb";
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a\n\nb"
                                         << "a\r\n\r\nb";
    QTest::newRow("CR CR LF is two breaks") << "a\r\r\nb"
                                            << "a\n\nb"
                                            << "a\r\n\r\nb";
    QTest::newRow("trailing CR") << "a\r"
                                 << "a\n"
                                 << "a\r\n";
}

void TestTextRules::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QFETCH(QString, crLf);
    const QString kept(text.constData(), text.size());
    QCOMPARE(normalizeLineBreaks(text), normalized);
    QCOMPARE(withCrLf(normalizeLineBreaks(text)), crLf);

    // Handed over, the text is changed where it lies; a text the caller keeps stays as it was.
    QCOMPARE(text, kept);
    QString handedOver = QString(text.constData(), text.size());
    const QChar *const where = handedOver.constData();
    const QString result = normalizeLineBreaks(std::move(handedOver));
    QCOMPARE(result, normalized);
    if (!result.isEmpty())
        QCOMPARE(result.constData(), where);
}

void TestTextRules::systemCodePageRoundTrips()
{
    const QString text = QStringLiteral("http://exämple.org/ü?q=€ \u00e9\r\n");
    QCOMPARE(fromSystemCodePage(toSystemCodePage(text)), text);
    QCOMPARE(toSystemCodePage(QStringLiteral("plain ascii")), QByteArray("plain ascii"));
    QCOMPARE(fromSystemCodePage(QByteArray()), QString());
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_core_textrules.moc"
