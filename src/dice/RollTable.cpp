/*
 * Produces the roll table's captions and hands them cell by cell to a callback, so the text does
 * not depend on the widget that shows it.
 */
#include "RollTable.h"

namespace dice {

std::string DieCode(int column)
{
    // Built from its size, this column would read "k100".
    if (column == 6)
        return "k%";
    // Must return before DieSize(), whose array ends at column 6.
    if (column == CustomDieColumn)
        return "kV";
    std::string code = "k";
    code += std::to_string(DieSize(column));
    return code;
}

std::string CellText(int column, int row)
{
    if (row == 0)
        return column == 0 || column == CustomDieColumn ? std::string() : DieCode(column);
    if (column == 0)
        return std::to_string(row);
    return std::to_string(row) + DieCode(column);
}

void FillRollTable(const CellWriter &write)
{
    // The custom-die field covers (7,0), so the header stops at column 6.
    for (int column = 1; column < CustomDieColumn; ++column)
        write(column, 0, CellText(column, 0));
    for (int row = 1; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            write(column, row, CellText(column, row));
}

} // namespace dice
