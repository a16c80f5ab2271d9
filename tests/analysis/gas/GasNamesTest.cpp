// Names as GNU as takes them.

#include <gtest/gtest.h>

#include "analysis/gas/GasNames.h"

namespace kelpo {
namespace {

// Each name expects a spelling for the assembler or none: plain names stay bare, others such as
// "x$y" or UTF-8 bytes are quoted, and a leading $, a quote, a backslash, a control byte or an
// empty name gets none.
TEST(GasNames, PlainQuotedOrNone) {
    const struct {
        const char* Name;
        const char* Spelling; // nullptr: none
    } cases[] = {
        {"main", "main"},
        {"_start.part.1", "_start.part.1"},
        {"sp", "sp"},
        {"main loop", "\"main loop\""},
        {".word", "\".word\""},
        {"1234", "\"1234\""},
        {"a+b(c)#;", "\"a+b(c)#;\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"x$y", "\"x$y\""},
        {"$sp", nullptr},
        {"$31", nullptr},
        {"a\"b", nullptr},
        {"a\\b", nullptr},
        {"tab\there", nullptr},
        {"del\x7F", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto spelling = gas::SymbolSpelling(c.Name);
        if (c.Spelling == nullptr) {
            EXPECT_FALSE(spelling.has_value());
        } else {
            ASSERT_TRUE(spelling.has_value());
            EXPECT_EQ(*spelling, c.Spelling);
            // A spelling must turn back into exactly the same name, so quoting loses nothing.
            EXPECT_EQ(gas::SpelledName(*spelling), c.Name);
        }
    }
}

} // namespace
} // namespace kelpo
