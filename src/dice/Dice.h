#pragma once

#include <cstdint>
#include <random>

namespace dice {

using DiceEngine = std::mt19937;

// The one generator every roll draws from.
DiceEngine &Dice();

// A generator seeded from the clock and the system's entropy source, so two
// runs started within one clock tick still differ.
DiceEngine ClockSeededEngine();

// Seeds Dice(); called once per run, before the first roll.
void SeedDice();

// One die: uniform over 1..sides. A die needs a side to land on, so a size
// below 1 throws a one-sided die, which shows 1.
std::int32_t DrawDie(DiceEngine &engine, std::int32_t sides);

} // namespace dice
