#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number rule written a second, plainer way, to check the real parser.
std::optional<std::int32_t> OracleParseInteger(std::string_view text);

// Whether the parser agrees with the oracle on these bytes, and whether a
// roll's result text built from them reads back as its total.
bool ParseIntegerHolds(std::string_view bytes);
