#pragma once

#include "Dice.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dice {

struct RollInput {
    std::int32_t column = 1;      // 1..7: selects the die
    std::int32_t row = 1;         // 1..10: how many dice
    std::int32_t customSides = 0; // looked at only in the custom-die column
    std::int32_t modifier = 0;    // added once per roll
    bool add = false;             // add the total that resultText shows
    std::string_view resultText{};
    std::int32_t resultLeft = 0;
};

struct RollOutput {
    std::string resultText;
    std::int32_t resultLeft = 0;
};

// Throws the dice of one body cell. Sums wrap around modulo 2^32.
RollOutput RollCell(const RollInput &input, DiceEngine &engine = Dice());

} // namespace dice
