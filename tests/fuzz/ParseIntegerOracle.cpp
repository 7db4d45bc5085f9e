/*
 * Checks a piece of text in two steps, first that its characters are the right digits and then
 * that they convert, and compares the outcome with dice::ParseInteger on the same bytes. When they
 * agree and enough bytes are left to work with, the same bytes are read again as two numbers for a
 * roll. Its total is worked out here and compared with the text the roll gives, which must also
 * parse back to that total.
 */
#include "ParseIntegerOracle.h"

#include "dice/ParseInteger.h"
#include "dice/RollCell.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace {

bool AllOf(std::string_view text, bool (*accepts)(char))
{
    // all_of is true for an empty range, so without the first test a bare "0x" or "-" would pass
    // as digits.
    return !text.empty() && std::all_of(text.begin(), text.end(), accepts);
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

template<typename T> std::optional<T> FromChars(std::string_view text, int base)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // must be checked too.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> OracleParseInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // Once a prefix matches, the text is hexadecimal or nothing; it never falls through to the
    // decimal rule.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (!text.starts_with(prefix))
            continue;
        const std::string_view digits = text.substr(prefix.size());
        if (!AllOf(digits, IsHex))
            return std::nullopt;
        // Read as unsigned so that all 32 bits can be given: "0xFFFFFFFF" becomes -1, while
        // "0x100000000" is out of range and gives nullopt.
        const auto value = FromChars<std::uint32_t>(digits, 16);
        return value ? std::optional(static_cast<std::int32_t>(*value)) : std::nullopt;
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    // from_chars takes a minus itself, so this check is what rejects "+-5".
    if (!AllOf(text, IsDecimal))
        return std::nullopt;
    // The minus goes back on before converting, because "-2147483648" fits while its digits alone
    // do not. A plus stays off, as from_chars does not take one.
    std::string signedDigits = negative ? "-" : "";
    signedDigits += text;
    return FromChars<std::int32_t>(signedDigits, 10);
}

bool ParseIntegerHolds(std::string_view bytes)
{
    if (dice::ParseInteger(bytes) != OracleParseInteger(bytes))
        return false;
    if (bytes.size() < 2 * sizeof(std::int32_t))
        return true;

    // A one-sided custom die shows 1, so the total is known beforehand.
    std::int32_t previous = 0;
    std::int32_t modifier = 0;
    std::memcpy(&previous, bytes.data(), sizeof previous);
    std::memcpy(&modifier, bytes.data() + sizeof previous, sizeof modifier);
    const std::string previousText = std::to_string(previous);
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 with modifier 0
    // gives -2147483648.
    const auto total = static_cast<std::int32_t>(static_cast<std::uint32_t>(previous) + 1u
                                                 + static_cast<std::uint32_t>(modifier));
    const dice::RollOutput roll = dice::RollCell(
        {.column = 7, .row = 1, .customSides = 1, .modifier = modifier, .add = true, .resultText = previousText});
    return roll.resultText == std::to_string(total) && dice::ParseInteger(roll.resultText) == total;
}
