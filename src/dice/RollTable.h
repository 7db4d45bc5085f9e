#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace dice {

inline constexpr int ColumnCount = 8;   // column 0 labels the rows
inline constexpr int RowCount = 11;     // row 0 is the header
inline constexpr int CustomDieColumn = 7;

// Sides of the dice of columns 1..6; column 7's die is sized by the user.
inline constexpr std::array<std::int32_t, 6> DieSizes{4, 6, 8, 10, 20, 100};

constexpr std::int32_t DieSize(int column) { return DieSizes[column - 1]; }

constexpr bool IsBodyCell(int column, int row)
{
    return column >= 1 && column < ColumnCount && row >= 1 && row < RowCount;
}

// Receives one cell's text: column, row, text.
using CellWriter = std::function<void(int, int, const std::string &)>;

std::string DieCode(int column);
std::string CellText(int column, int row);

// Writes every non-empty cell once, header first, then row by row.
void FillRollTable(const CellWriter &write);

} // namespace dice
