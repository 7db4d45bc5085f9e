/*
 * Passes each fuzzer input to ParseIntegerHolds and traps on false, which the fuzzer reports as a
 * crash.
 */
#include "ParseIntegerOracle.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!ParseIntegerHolds({reinterpret_cast<const char *>(data), size}))
        __builtin_trap();
    return 0;
}
