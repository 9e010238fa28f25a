/*
 * Turns numbers into the strings players read. The integer functions work on the bare digits and
 * add the minus sign last, so it counts neither for commas nor for padding.
 */
#include "engine/render/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Magnitude as digits; handles the most negative value without overflow.
std::string Magnitude(std::int64_t value) {
    // Subtracting in unsigned arithmetic wraps by definition, where negating the lowest int64
    // would overflow.
    std::uint64_t m = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    return std::to_string(m);
}

} // namespace

std::string FormatN0(std::int64_t value) {
    std::string digits = Magnitude(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    // Length of the first group, 1 to 3 digits. 12500 has five digits, so lead is 2 and the comma
    // goes before index 2: "12,500".
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return value < 0 ? "-" + out : out;
}

std::string FormatDigits(std::int64_t value, int digits) {
    std::string m = Magnitude(value);
    // A negative width counts as 0, and padding stops at 32 digits.
    const auto want = static_cast<size_t>(std::clamp(digits, 0, 32));
    if (m.size() < want) {
        m.insert(0, want - m.size(), '0');
    }
    return value < 0 ? "-" + m : m;
}

std::string FormatPlain(float value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    float rounded = std::round(value * 10.0f) / 10.0f;
    // Tested after rounding, so 2.96 becomes 3.0 and prints "3", while 2.54 prints "2.5". Going
    // through an integer also turns -0.04 into "0".
    if (std::abs(rounded - std::round(rounded)) < 1e-4f) {
        return FormatDigits(static_cast<std::int64_t>(std::llround(rounded)), 1);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", double(rounded));
    return buf;
}

} // namespace engine
