/*
 * Keeps one Mersenne Twister engine for the whole process, replaces its state with a freshly
 * seeded one on request, and draws single dice from whichever engine the caller passes.
 */
#include "Dice.h"

#include <chrono>

namespace dice {

DiceEngine &Dice()
{
    // Starts from the default seed, so without SeedDice() each run would repeat the same rolls.
    static DiceEngine engine;
    return engine;
}

DiceEngine ClockSeededEngine()
{
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::random_device entropy;
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                       entropy(), entropy(), entropy(), entropy()};
    return DiceEngine(seed);
}

void SeedDice()
{
    Dice() = ClockSeededEngine();
}

std::int32_t DrawDie(DiceEngine &engine, std::int32_t sides)
{
    // The distribution below requires its upper bound to be at least 1.
    if (sides < 1)
        return 1;
    return std::uniform_int_distribution<std::int32_t>(1, sides)(engine);
}

} // namespace dice
