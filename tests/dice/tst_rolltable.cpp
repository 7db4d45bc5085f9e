/*
 * Checks the texts of the roll table against a hand-written copy of it, Expected. RecordFill turns
 * the callback of FillRollTable into a list of writes, so one test can check their order and
 * another that each cell is written once with the right text. CellText and DieCode are asked cell
 * by cell, without a fill.
 */
#include "dice/RollTable.h"

#include <QTest>

#include <map>
#include <tuple>
#include <vector>

using namespace dice;

namespace {

// The whole table as it must read; nullptr marks a cell that is never written.
const char *const Expected[RowCount][ColumnCount] = {
    {nullptr, "k4", "k6", "k8", "k10", "k20", "k%", nullptr},
    {"1", "1k4", "1k6", "1k8", "1k10", "1k20", "1k%", "1kV"},
    {"2", "2k4", "2k6", "2k8", "2k10", "2k20", "2k%", "2kV"},
    {"3", "3k4", "3k6", "3k8", "3k10", "3k20", "3k%", "3kV"},
    {"4", "4k4", "4k6", "4k8", "4k10", "4k20", "4k%", "4kV"},
    {"5", "5k4", "5k6", "5k8", "5k10", "5k20", "5k%", "5kV"},
    {"6", "6k4", "6k6", "6k8", "6k10", "6k20", "6k%", "6kV"},
    {"7", "7k4", "7k6", "7k8", "7k10", "7k20", "7k%", "7kV"},
    {"8", "8k4", "8k6", "8k8", "8k10", "8k20", "8k%", "8kV"},
    {"9", "9k4", "9k6", "9k8", "9k10", "9k20", "9k%", "9kV"},
    {"10", "10k4", "10k6", "10k8", "10k10", "10k20", "10k%", "10kV"},
};

using Write = std::tuple<int, int, QString>;

// Keeps the writes in the order of the callback's calls, each as column, row, text; Expected is
// indexed the other way round, row first.
std::vector<Write> RecordFill()
{
    std::vector<Write> writes;
    FillRollTable([&](int column, int row, const std::string &text) {
        writes.emplace_back(column, row, QString::fromStdString(text));
    });
    return writes;
}

} // namespace

class TestRollTable : public QObject
{
    Q_OBJECT

private slots:
    void fillWritesInOrder();
    void fillWritesEveryTextOnce();
    void cellTextMatchesTable();
    void dieCodes_data();
    void dieCodes();
};

void TestRollTable::fillWritesInOrder()
{
    const std::vector<Write> writes = RecordFill();
    // Row 0 gives 6 writes and each of the ten rows below it 8: 6 + 10 * 8 = 86. So row 1 starts
    // at index 6 and row 2 at 14.
    QCOMPARE(writes.size(), std::size_t(86));
    QCOMPARE(writes[0], Write(1, 0, "k4"));
    QCOMPARE(writes[5], Write(6, 0, "k%"));
    QCOMPARE(writes[6], Write(0, 1, "1"));
    QCOMPARE(writes[7], Write(1, 1, "1k4"));
    QCOMPARE(writes[14], Write(0, 2, "2"));
    QCOMPARE(writes.back(), Write(7, 10, "10kV"));
}

void TestRollTable::fillWritesEveryTextOnce()
{
    std::map<std::pair<int, int>, QString> cells;
    for (const auto &[column, row, text] : RecordFill()) {
        // The map refuses a second write to the same cell, which a plain assignment would hide.
        QVERIFY2(cells.emplace(std::pair(column, row), text).second, "a cell was written twice");
        // The hundred-sided die is written as k%, so 100 must not turn up in a text.
        QVERIFY2(!text.contains("100"), qPrintable(text));
    }
    QVERIFY(!cells.contains({0, 0}));
    QVERIFY(!cells.contains({7, 0}));
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            if (Expected[row][column])
                QCOMPARE(cells.at({column, row}), QString(Expected[row][column]));
}

void TestRollTable::cellTextMatchesTable()
{
    // Here the two unwritten corners are asked for too: a nullptr becomes a null QString, which
    // equals an empty one, so CellText must return an empty text for them.
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            QCOMPARE(QString::fromStdString(CellText(column, row)), QString(Expected[row][column]));
}

void TestRollTable::dieCodes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("code");
    QTest::newRow("column 1 four sides") << 1 << "k4";
    QTest::newRow("column 4 ten sides") << 4 << "k10";
    QTest::newRow("column 5 twenty sides") << 5 << "k20";
    QTest::newRow("column 6 hundred sides") << 6 << "k%";
    // The header cell of column 7 stays empty, so this code shows in the table only behind a
    // count, as in 1kV.
    QTest::newRow("column 7 custom die") << 7 << "kV";
}

void TestRollTable::dieCodes()
{
    QFETCH(int, column);
    QFETCH(QString, code);
    QCOMPARE(QString::fromStdString(DieCode(column)), code);
}

QTEST_GUILESS_MAIN(TestRollTable)
#include "tst_rolltable.moc"
