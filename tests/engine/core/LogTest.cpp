/*
 * Runs EscapeForLog over a table of inputs and expected outputs, then checks its length limit.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeForLog, EscapesWhatCouldForgeOrBreakALineAndCutsItShort) {
    struct Case {
        // A std::string, since a plain C string would end at the NUL in the last case.
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"say \"hi\" \\ bye", "say \\\"hi\\\" \\\\ bye"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"}, // well-formed UTF-8 stays
        {"bad \xff\xfe byte", "bad \xef\xbf\xbd\xef\xbf\xbd byte"},
        {std::string("nul\0here", 8), "nul\\x00here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::EscapeForLog(c.in), c.out) << c.in;
    // The dots come on top of the limit: 10 characters kept, 13 returned.
    EXPECT_EQ(engine::EscapeForLog(std::string(500, 'x'), 10), std::string(10, 'x') + "...");
}

} // namespace
