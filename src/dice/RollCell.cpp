#include "RollCell.h"

#include "ParseInteger.h"
#include "RollTable.h"

namespace dice {

namespace {

// The box hops between two places mirrored about x = 221, so a repeated
// total still shows that a roll happened.
constexpr std::uint32_t HopAxisTwice = 442;

std::uint32_t Wrapping(std::int32_t value) { return static_cast<std::uint32_t>(value); }

} // namespace

RollOutput RollCell(const RollInput &input, DiceEngine &engine)
{
    const std::int32_t sides =
        input.column == CustomDieColumn ? input.customSides : DieSize(input.column);
    const std::int32_t previous = input.add ? ParseInteger(input.resultText).value_or(0) : 0;

    std::uint32_t total = 0;
    for (std::int32_t die = 0; die < input.row; ++die)
        total += Wrapping(DrawDie(engine, sides));
    total += Wrapping(previous) + Wrapping(input.modifier);

    return {std::to_string(static_cast<std::int32_t>(total)),
            static_cast<std::int32_t>(HopAxisTwice - Wrapping(input.resultLeft))};
}

} // namespace dice
