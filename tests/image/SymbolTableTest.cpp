/*
 * Checks a table of named symbols keyed by address. Lookups on an empty table give null and an
 * empty name. When two entries share an address, the one added last wins lookups, while every
 * entry stays listed in the order it was added. References to entries stay valid as thousands more
 * are added. An index outside the list throws std::out_of_range, and an entry with an empty name
 * is found but reads as having no name.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "image/SymbolTable.h"

namespace kelpo {
namespace {

TEST(SymbolTable, EmptyTableFindsNothing) {
    TSymbolTable table;
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.FindSymbol(0), nullptr);
    EXPECT_EQ(table.FindSymbol(0x80010000), nullptr);
    EXPECT_EQ(table.SymbolName(0x80010000), "");
}

TEST(SymbolTable, LastAddedOfEqualAddressesWinsWhileAllAreListed) {
    TSymbolTable table;
    table.Add(0x80010000, "first", "one");
    table.Add(0x80020000, "other", "two");
    table.Add(0x80010000, "second", "three");
    EXPECT_EQ(table.SymbolName(0x80010000), "second");
    EXPECT_EQ(table.FindSymbol(0x80010000)->Description, "three");
    EXPECT_EQ(table.SymbolName(0x80020000), "other");
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Items(0).Name, "first");
    EXPECT_EQ(table.Items(2).Name, "second");
}

TEST(SymbolTable, ReferencesStayValidAsTheTableGrows) {
    TSymbolTable table;
    table.Add(1, "one", "");
    const TSymbolRec& first = table.Items(0);
    // Ten thousand additions would move the entries if they lived in one growing contiguous array;
    // the address comparison below shows the lookup still returns the same object.
    for (std::uint32_t i = 0; i < 10000; ++i) table.Add(i + 2, "n", "");
    EXPECT_EQ(first.Name, "one");
    EXPECT_EQ(&first, table.FindSymbol(1));
}

TEST(SymbolTable, BadIndexIsTheListsError) {
    TSymbolTable table;
    // On an empty table even index 0 is out of range.
    EXPECT_THROW(table.Items(0), std::out_of_range);
    table.Add(5, "five", "");
    EXPECT_THROW(table.Items(-1), std::out_of_range);
    EXPECT_THROW(table.Items(1), std::out_of_range);
    EXPECT_NO_THROW(table.Items(0));
}

TEST(SymbolTable, EmptyNameReadsLikeNoSymbol) {
    TSymbolTable table;
    table.Add(7, "", "nameless");
    EXPECT_NE(table.FindSymbol(7), nullptr);
    EXPECT_EQ(table.SymbolName(7), "");
}

} // namespace
} // namespace kelpo
