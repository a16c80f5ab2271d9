// An address typed as a number or a name: which texts are numbers, and how names are found
// among the user's own and the symbol table's.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/navigation/AddressEntry.h"
#include "image/kinds/AcFile.h"

namespace kelpo {
namespace {

TEST(AddressText, NumbersOfUpToEightDigitsAndNamesOtherwise) {
    struct Case {
        const char* Text;
        std::optional<std::uint32_t> Address;
        const char* Name;
    };
    const Case cases[] = {
        {"80010000", 0x80010000, ""},
        {"0", 0, ""},
        {"ffffffff", 0xFFFFFFFF, ""},
        {"0x80010000", 0x80010000, ""},
        {"0X1f", 0x1F, ""},
        {"  8001  ", 0x8001, ""},
        {"00000000", 0, ""},
        {"800100000", std::nullopt, "800100000"}, // nine digits: a name
        {"80G1", std::nullopt, "80G1"},           // once 0x8001
        {"main", std::nullopt, "main"},
        {"add", 0xADD, ""}, // hexadecimal digits all: a number ...
        {"dead", 0xDEAD, ""},
        {"=dead", std::nullopt, "dead"}, // ... unless "=" says it is a name
        {"= main ", std::nullopt, "main"},
        {"=", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"0x", std::nullopt, "0x"},
        {"8001 0000", std::nullopt, "8001 0000"},
    };
    for (const Case& c : cases) {
        const TAddressText read = ReadAddressText(c.Text);
        EXPECT_EQ(read.Address, c.Address) << '"' << c.Text << '"';
        EXPECT_EQ(read.Name, c.Name) << '"' << c.Text << '"';
    }
}

// The strict reader kelpo-list uses: the same numbers, but no spaces around them and never
// a name.
TEST(AddressText, StrictHexadecimalAddresses) {
    const struct {
        const char* Text;
        std::optional<std::uint32_t> Address;
    } cases[] = {
        {"80010000", 0x80010000},
        {"0x80010000", 0x80010000},
        {"0X1f", 0x1F},
        {"ffffffff", 0xFFFFFFFF},
        {"0", 0},
        {"  8001  ", std::nullopt},
        {"800100000", std::nullopt},
        {"80G1", std::nullopt},
        {"=dead", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"-1", std::nullopt},
        {"0x0x1", std::nullopt},
        {"+1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadHexAddress(c.Text), c.Address) << '"' << c.Text << '"';
}

class NamedAddresses : public ::testing::Test {
protected:
    NamedAddresses() {
        Image.Symbols.Add(0x100, "main", "game.map:1", TSymbolRank::Imported);
        Image.Symbols.Add(0x200, "Printf", "game.map:2", TSymbolRank::Imported);
        Image.Symbols.Add(0x300, "PRINTF", "game.map:3", TSymbolRank::Imported);
        Image.Symbols.Add(0x400, "t_addr", "header");
        EXPECT_EQ(Image.UserNames.SetName(0x500, "Main"), "");
        EXPECT_EQ(Image.UserNames.SetName(0x600, "setup"), "");
        EXPECT_EQ(Image.UserNames.SetName(0x700, "dead"), "");
    }
    TAcFile Image;
};

TEST_F(NamedAddresses, ExactFirstThenIgnoringCase) {
    struct Case {
        const char* Name;
        std::optional<std::uint32_t> Address;
    };
    const Case cases[] = {
        {"main", 0x100},   // the table's exact name beats the user's "Main" ignoring case
        {"Main", 0x500},   // the user's exact name
        {"MAIN", 0x500},   // ignoring case, the user's before the table's
        {"Printf", 0x200}, // exact
        {"PRINTF", 0x300}, // exact
        {"printf", 0x300}, // ignoring case: the last added of the table
        {"t_addr", 0x400}, // a header value
        {"SETUP", 0x600},   {"setu", std::nullopt}, // no prefixes
        {"", std::nullopt}, {"nothing", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNamedAddress(Image, c.Name), c.Address) << c.Name;
}

TEST_F(NamedAddresses, TextsGoToNumbersOrNames) {
    EXPECT_EQ(AddressOfText(Image, "00000010"), 0x10u);
    EXPECT_EQ(AddressOfText(Image, "main"), 0x100u);
    EXPECT_EQ(AddressOfText(Image, "dead"), 0xDEADu);
    EXPECT_EQ(AddressOfText(Image, "=dead"), 0x700u);
    EXPECT_EQ(AddressOfText(Image, "=DEAD"), 0x700u);
    EXPECT_EQ(AddressOfText(Image, "80G1"), std::nullopt);
}

} // namespace
} // namespace kelpo
