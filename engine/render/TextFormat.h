#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Whole number with en-US thousands grouping: 12500 -> "12,500", -1234567 -> "-1,234,567".
std::string FormatN0(std::int64_t value);
// Zero-padded to at least `digits` digits: (5, 2) -> "05", (123, 2) -> "123", (-5, 3) -> "-005".
std::string FormatDigits(std::int64_t value, int digits);
// A float as players read it: whole numbers without decimals ("3"), others with one decimal ("2.5").
std::string FormatPlain(float value);

} // namespace engine
