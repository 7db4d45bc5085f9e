/*
 * Rolls dice through RollCell and DrawDie with engines of fixed seeds, so a failure can be
 * repeated, and checks totals, the adding of earlier results and modifiers, the box position and
 * the fairness of the draws. Totals come back as text and are read with ParseInteger. Where the
 * dice themselves are unknown, a test rolls them first on a copy of the engine and compares the
 * real roll with that. Only the last test takes its seeds from the clock.
 */
#include "dice/ParseInteger.h"
#include "dice/RollCell.h"

#include <QTest>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace dice;

// Makes the type known to Qt's meta-type system, so that it can be a column of a test table.
Q_DECLARE_METATYPE(dice::RollInput)

namespace {

std::int32_t Total(const RollOutput &output)
{
    // value() throws if the result is not a number, so such a result cannot pass as a total.
    return ParseInteger(output.resultText).value();
}

// What the same dice would total with nothing added to them.
std::int32_t DiceOnly(RollInput input, DiceEngine engine)
{
    // Input and engine are copies: the caller's engine does not advance, and its next roll of the
    // same cell draws these same dice.
    input.add = false;
    input.modifier = 0;
    return Total(RollCell(input, engine));
}

// Chi-square critical value at p = 0.001 (Wilson-Hilferty approximation).
double ChiSquareCritical(int degrees)
{
    // z is the normal quantile for that p. For a six-sided die, with 5 degrees, k is about 0.044
    // and the result about 20.75.
    const double z = 3.0902;
    const double k = 2.0 / (9.0 * degrees);
    return degrees * std::pow(1.0 - k + z * std::sqrt(k), 3);
}

} // namespace

class TestRollCell : public QObject
{
    Q_OBJECT

private slots:
    void totalsStayInRange_data();
    void totalsStayInRange();
    void addsPreviousAndModifier_data();
    void addsPreviousAndModifier();
    void customSizeOnlyForCustomColumn();
    void runningTotalAddsEachModifier();
    void boxHopsBetweenTwoPlaces();
    void totalWrapsAround();
    void customSizeBelowOneShowsOne_data();
    void customSizeBelowOneShowsOne();
    void drawsAreFair_data();
    void drawsAreFair();
    void clockSeedsDiffer();
};

void TestRollCell::totalsStayInRange_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("customSides");
    QTest::addColumn<int>("sides");
    // Stated here rather than read from the table under test.
    const std::pair<int, int> dice[] = {{1, 4}, {2, 6}, {3, 8}, {4, 10}, {5, 20}, {6, 100}};
    for (const auto &[column, sides] : dice) {
        // The custom size 12 is none of the fixed sizes, so a fixed column that used it would fail
        // the count of faces seen.
        QTest::addRow("1k%d", sides) << column << 1 << 12 << sides;
        QTest::addRow("10k%d", sides) << column << 10 << 12 << sides;
    }
    // Column 7 takes its size from customSides, so here both values are the same.
    for (int custom : {2, 7, 999}) {
        QTest::addRow("1kV of %d", custom) << 7 << 1 << custom << custom;
        QTest::addRow("10kV of %d", custom) << 7 << 10 << custom << custom;
    }
}

void TestRollCell::totalsStayInRange()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, customSides);
    QFETCH(int, sides);
    DiceEngine engine(20261222);
    std::set<int> seen;
    // Enough rolls for the largest die: each of 999 faces is expected about 20 times.
    for (int roll = 0; roll < 20000; ++roll) {
        const int total = Total(RollCell({.column = column, .row = row, .customSides = customSides,
                                          .resultText = "Hod", .resultLeft = 218},
                                         engine));
        // The row is the number of dice: ten six-sided dice total 10 to 60.
        QVERIFY2(total >= row && total <= row * sides, qPrintable(QString::number(total)));
        seen.insert(total);
    }
    // Ten dice are checked for range only, since their extreme totals are far too rare to wait
    // for: ten hundreds come up once in 10^20 rolls.
    if (row == 1) {
        // One die: every face turns up, the lowest and the highest included.
        QCOMPARE(int(seen.size()), sides);
        QCOMPARE(*seen.begin(), 1);
        QCOMPARE(*seen.rbegin(), sides);
    }
}

void TestRollCell::addsPreviousAndModifier_data()
{
    QTest::addColumn<RollInput>("input");
    QTest::addColumn<int>("added");
    const RollInput fourD8{.column = 3, .row = 4, .customSides = 12, .resultLeft = 218};
    auto with = [&](bool add, const char *text, int modifier) {
        RollInput input = fourD8;
        input.add = add;
        input.resultText = text;
        input.modifier = modifier;
        return input;
    };
    QTest::newRow("add with Hod") << with(true, "Hod", 3) << 3;
    QTest::newRow("add with a number") << with(true, "57", 0) << 57;
    // -97 from the earlier result plus the modifier 2 gives -95.
    QTest::newRow("add with a negative number") << with(true, "-97", 2) << -95;
    // A text that is no number counts as 0, which leaves just the modifier.
    QTest::newRow("add with no number") << with(true, "abc", -4) << -4;
    QTest::newRow("clear ignores the number") << with(false, "57", 5) << 5;
    // The modifier belongs to the roll, not to each die: 7 is added, not 70.
    QTest::newRow("modifier once for ten dice") << RollInput{.column = 6, .row = 10, .modifier = 7}
                                               << 7;
    QTest::newRow("lowest modifier") << RollInput{.column = 1, .row = 1, .modifier = -99} << -99;
}

void TestRollCell::addsPreviousAndModifier()
{
    QFETCH(RollInput, input);
    QFETCH(int, added);
    DiceEngine engine(7);
    // This must come before the real roll. Afterwards the engine would have moved on, and the copy
    // would draw other dice.
    const std::int32_t dice = DiceOnly(input, engine);
    QCOMPARE(Total(RollCell(input, engine)), dice + added);
}

void TestRollCell::customSizeOnlyForCustomColumn()
{
    const RollInput small{.column = 3, .row = 10, .customSides = 2, .resultLeft = 218};
    RollInput large = small;
    large.customSides = 999;
    // Equal seeds give both rolls the same draws, so only the custom size could make the results
    // differ, and column 3 must ignore it.
    DiceEngine first(99);
    DiceEngine second(99);
    QCOMPARE(RollCell(small, first).resultText, RollCell(large, second).resultText);

    DiceEngine engine(99);
    for (int roll = 0; roll < 1000; ++roll) {
        const int total = Total(RollCell({.column = 7, .row = 10, .customSides = 2}, engine));
        QVERIFY(total >= 10 && total <= 20);
    }
}

void TestRollCell::runningTotalAddsEachModifier()
{
    DiceEngine engine(5);
    std::string text = "Hod";
    int dice = 0;
    // The text of each roll feeds the next, and Hod adds nothing to the first. Dice of 4, 1 and 6
    // would give 6, 9 and 17, which is 11 plus three times the modifier 2.
    for (int roll = 0; roll < 3; ++roll) {
        const RollInput input{.column = 2, .row = 1, .modifier = 2, .add = true, .resultText = text};
        // Looks ahead at the coming die, so it has to stay before the roll that uses it up.
        dice += DiceOnly(input, engine);
        text = RollCell(input, engine).resultText;
    }
    QCOMPARE(ParseInteger(text).value(), dice + 6);
}

void TestRollCell::boxHopsBetweenTwoPlaces()
{
    DiceEngine engine(1);
    RollInput input{.column = 1, .row = 1, .resultText = "Hod", .resultLeft = 218};
    // Each new position goes back in as input: 218 leads to 224, and 224 back to 218.
    input.resultLeft = RollCell(input, engine).resultLeft;
    QCOMPARE(input.resultLeft, 224);
    input.resultLeft = RollCell(input, engine).resultLeft;
    QCOMPARE(input.resultLeft, 218);
}

void TestRollCell::totalWrapsAround()
{
    // A one-sided custom die always shows 1.
    DiceEngine engine(1);
    // 2147483647 + 1 wraps to the smallest integer, and one more roll then counts up from there.
    RollInput input{.column = 7, .row = 1, .customSides = 1, .add = true, .resultText = "2147483647"};
    const std::string wrapped = RollCell(input, engine).resultText;
    QCOMPARE(QString::fromStdString(wrapped), "-2147483648");
    input.resultText = wrapped;
    QCOMPARE(QString::fromStdString(RollCell(input, engine).resultText), "-2147483647");

    // Ten ones and the modifier make -89. The sum -2147483737 lies below the range, and adding
    // 2^32 gives 2147483559.
    input = {.column = 7, .row = 10, .customSides = 1, .modifier = -99, .add = true,
             .resultText = "-2147483648"};
    QCOMPARE(QString::fromStdString(RollCell(input, engine).resultText), "2147483559");
}

void TestRollCell::customSizeBelowOneShowsOne_data()
{
    QTest::addColumn<int>("customSides");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    // The far end of the range, where negating the size or taking one from it would overflow.
    QTest::newRow("smallest integer") << int(INT32_MIN);
}

void TestRollCell::customSizeBelowOneShowsOne()
{
    QFETCH(int, customSides);
    DiceEngine engine(3);
    const RollInput input{.column = 7, .row = 10, .customSides = customSides};
    // Ten dice that each show 1 total 10, whatever the size below one.
    QCOMPARE(QString::fromStdString(RollCell(input, engine).resultText), "10");
}

void TestRollCell::drawsAreFair_data()
{
    QTest::addColumn<int>("sides");
    for (int sides : {2, 4, 6, 7, 20, 100, 999})
        QTest::addRow("%d sides", sides) << sides;
}

void TestRollCell::drawsAreFair()
{
    QFETCH(int, sides);
    const int expectedPerFace = 60;
    DiceEngine engine(424242);
    // One element more than there are faces, so that a face is its own index; element 0 stays
    // unused.
    std::vector<int> counts(sides + 1);
    for (int draw = 0; draw < expectedPerFace * sides; ++draw) {
        const int face = DrawDie(engine, sides);
        // Checked before the face is used as an index into the counts.
        QVERIFY(face >= 1 && face <= sides);
        ++counts[face];
    }
    double chiSquare = 0;
    for (int face = 1; face <= sides; ++face) {
        const double deviation = counts[face] - expectedPerFace;
        // Adds the squared deviation relative to the expected count: a face seen 66 times instead
        // of 60 adds 36 / 60 = 0.6.
        chiSquare += deviation * deviation / expectedPerFace;
    }
    // One degree less than there are faces, because the number of draws is fixed and the last
    // count follows from the others.
    QVERIFY2(chiSquare < ChiSquareCritical(sides - 1), qPrintable(QString::number(chiSquare)));
}

void TestRollCell::clockSeedsDiffer()
{
    DiceEngine first = ClockSeededEngine();
    DiceEngine second = ClockSeededEngine();
    // Whole runs of eight draws are compared, so a single value that happens to agree does not
    // fail the test.
    std::vector<std::uint32_t> a(8), b(8);
    for (auto &value : a)
        value = first();
    for (auto &value : b)
        value = second();
    QVERIFY(a != b);
}

QTEST_GUILESS_MAIN(TestRollCell)
#include "tst_rollcell.moc"
