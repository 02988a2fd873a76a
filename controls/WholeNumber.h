#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a text as a signed 32-bit decimal whole number: leading spaces, then at most one "+" or
// "-", then ASCII digits up to the end. Anything else (an empty text, a lone sign, a trailing
// space, a hexadecimal form such as "$1F" or "0x1F", a number outside the 32-bit range) gives
// no number. Kept free of Qt so that it can be fuzzed on its own.
std::optional<std::int32_t> readWholeNumber(std::u16string_view text);

// Brings a number into [minimum, maximum]; equal limits mean there are no limits.
double clampToRange(double number, double minimum, double maximum);
