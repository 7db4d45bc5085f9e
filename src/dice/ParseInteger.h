#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dice {

// The whole number a text denotes: leading spaces, then a signed decimal
// within 32 bits, or one of the prefixes $ x X 0x 0X and up to 32 bits of hex
// (taken as two's complement). Anything else denotes no number.
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace dice
