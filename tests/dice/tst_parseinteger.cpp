/*
 * Checks which texts ParseInteger turns into a 32-bit integer and which it refuses. Qt Test pairs
 * each test with the table function of the same name plus _data and runs the test once for each
 * row. Accepted rows carry the expected value; refused rows need an empty result.
 */
#include "dice/ParseInteger.h"

#include <QTest>

using namespace dice;

class TestParseInteger : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void TestParseInteger::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << QByteArray("57") << 57;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("leading blanks") << QByteArray("   42") << 42;
    QTest::newRow("plus sign") << QByteArray("+12") << 12;
    QTest::newRow("minus sign") << QByteArray("-97") << -97;
    QTest::newRow("blanks then sign") << QByteArray("  -5") << -5;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // 2147483648 does not fit an int, so the literal is a long long, negated first and then
    // narrowed.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
    QTest::newRow("zeros before largest") << QByteArray("0002147483647") << 2147483647;
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
    QTest::newRow("x hex") << QByteArray("x10") << 16;
    QTest::newRow("X hex") << QByteArray("X10") << 16;
    QTest::newRow("0x hex") << QByteArray("0xff") << 255;
    QTest::newRow("0X hex") << QByteArray("0XFF") << 255;
    QTest::newRow("mixed case hex") << QByteArray("$aBcD") << 0xABCD;
    QTest::newRow("blanks then hex") << QByteArray(" $10") << 16;
    // Hex digits give the 32-bit pattern, not a magnitude: all bits set reads as -1, and
    // 0x80000000 below as the smallest integer.
    QTest::newRow("hex filling 32 bits is -1") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hex sign bit") << QByteArray("0x80000000") << int(-2147483648LL);
    // Nine digits are accepted here, while $100000000 is refused: the value sets the limit, not
    // the number of digits.
    QTest::newRow("hex leading zeros") << QByteArray("$000000001") << 1;
}

void TestParseInteger::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    const auto parsed = ParseInteger(text.toStdString());
    // A failed QVERIFY returns from the test, so the value below is read only when there is one.
    QVERIFY(parsed.has_value());
    QCOMPARE(*parsed, value);
}

void TestParseInteger::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("blanks only") << QByteArray("   ");
    QTest::newRow("lone minus") << QByteArray("-");
    QTest::newRow("lone plus") << QByteArray("+");
    QTest::newRow("sign then blank") << QByteArray("- 5");
    QTest::newRow("trailing blank") << QByteArray("5 ");
    QTest::newRow("two signs") << QByteArray("--5");
    QTest::newRow("decimal comma") << QByteArray("1,5");
    QTest::newRow("decimal point") << QByteArray("1.5");
    QTest::newRow("roll caption") << QByteArray("Hod");
    // This row and the next are the direct neighbours of the accepted limits 2147483647 and
    // -2147483648.
    QTest::newRow("one past largest") << QByteArray("2147483648");
    QTest::newRow("one below smallest") << QByteArray("-2147483649");
    QTest::newRow("far too large") << QByteArray("99999999999999999999");
    QTest::newRow("sign before dollar") << QByteArray("-$10");
    QTest::newRow("sign before 0x") << QByteArray("+0x10");
    QTest::newRow("dollar without digits") << QByteArray("$");
    QTest::newRow("0x without digits") << QByteArray("0x");
    QTest::newRow("hex over 32 bits") << QByteArray("$100000000");
    QTest::newRow("hex digit in decimal") << QByteArray("1F");
    QTest::newRow("bad hex digit") << QByteArray("$1G");
    QTest::newRow("tab as blank") << QByteArray("\t5");
    QTest::newRow("trailing newline") << QByteArray("5\n");
    // The literal is split because \01 would be read as a single octal escape. The length 3 keeps
    // the bytes after the nul, and toStdString passes them on.
    QTest::newRow("embedded nul") << QByteArray("5\0" "1", 3);
}

void TestParseInteger::refused()
{
    QFETCH(QByteArray, text);
    const auto parsed = ParseInteger(text.toStdString());
    // On failure the message shows the number that was wrongly accepted; value_or gives it a value
    // for an empty result too.
    QVERIFY2(!parsed.has_value(), qPrintable(QString::number(parsed.value_or(0))));
}

QTEST_GUILESS_MAIN(TestParseInteger)
#include "tst_parseinteger.moc"
