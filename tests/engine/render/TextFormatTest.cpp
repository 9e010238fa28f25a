/*
 * Checks the number formatters used for on-screen text by comparing each result with a literal
 * string, so a change in grouping, padding or rounding shows up as a text difference.
 */
#include "engine/render/TextFormat.h"

#include <gtest/gtest.h>
#include <limits>

namespace engine {
namespace {

// The smallest int64 has no positive counterpart in its own type, so a formatter that simply
// negates the value would overflow on the last case.
TEST(TextFormat, N0GroupsThousandsTheEnUsWay) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12500, "12,500"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {-999, "-999"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (auto [value, expected] : cases) {
        EXPECT_EQ(FormatN0(value), expected) << value;
    }
}

// The width counts digits and not the sign, so -5 at width 3 gives "-005", four characters.
TEST(TextFormat, DigitsPadWithZerosButNeverCut) {
    struct Case {
        std::int64_t value;
        int digits;
        const char* expected;
    };
    const Case cases[] = {{5, 2, "05"},    {0, 2, "00"},    {59, 2, "59"},
                          {123, 2, "123"}, {-5, 3, "-005"}, {7, 0, "7"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDigits(c.value, c.digits), c.expected) << c.value << " " << c.digits;
    }
}

// One decimal is kept and a trailing ".0" goes: 1.96 rounds to 2.0 and shows "2". 12.25 is exact
// in binary, so "12.3" pins halves to rounding up here.
TEST(TextFormat, PlainFloatShowsWholeNumbersWithoutDecimals) {
    const std::pair<float, const char*> cases[] = {
        {3.0f, "3"},  {2.5f, "2.5"},   {0.0f, "0"},      {1.04f, "1"},
        {1.96f, "2"}, {-0.5f, "-0.5"}, {12.25f, "12.3"},
    };
    for (auto [value, expected] : cases) {
        EXPECT_EQ(FormatPlain(value), expected) << value;
    }
    EXPECT_EQ(FormatPlain(std::numeric_limits<float>::quiet_NaN()), "0");
}

} // namespace
} // namespace engine
