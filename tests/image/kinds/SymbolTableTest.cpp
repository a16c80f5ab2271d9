#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/kinds/SymbolTable.h"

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
    for (std::uint32_t i = 0; i < 10000; ++i)
        table.Add(i + 2, "n", "");
    EXPECT_EQ(first.Name, "one");
    EXPECT_EQ(&first, table.FindSymbol(1));
}

TEST(SymbolTable, BadIndexIsTheListsError) {
    TSymbolTable table;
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

// What FindSymbol answered before it was indexed: the last-added record with the address.
const TSymbolRec* LastAddedByScan(const TSymbolTable& table, std::uint32_t address) {
    for (std::int32_t i = table.Count(); i-- > 0;)
        if (table.Items(i).Address == address) return &table.Items(i);
    return nullptr;
}

// The record whose name is shown: the last-added one of the highest rank at the address.
const TSymbolRec* EffectiveByScan(const TSymbolTable& table, std::uint32_t address) {
    const TSymbolRec* found = nullptr;
    for (std::int32_t i = 0; i < table.Count(); ++i) {
        const TSymbolRec& record = table.Items(i);
        if (record.Address == address && (!found || record.Rank >= found->Rank)) found = &record;
    }
    return found;
}

// Appends and lookups interleaved at random, over few addresses (so that many repeat) and
// in every order a caller may ask in: rising as a listing does, falling, and scattered.
TEST(SymbolTableIndex, AgreesWithTheScanWhateverTheOrderOfAddsAndLookups) {
    std::mt19937 random(11);
    TSymbolTable table;
    const std::uint32_t spots[] = {0,          1,          4,          0x7FFFFFFC,
                                   0x80000000, 0x80010000, 0xFFFFFFFC, 0xFFFFFFFF};
    auto someAddress = [&] {
        return random() % 3 == 0 ? spots[random() % std::size(spots)]
                                 : 0x80010000 + 4 * (random() % 64);
    };
    for (int round = 0; round < 200; ++round) {
        // Names of many lengths, now and then an empty one, so that a name that ends where
        // the next begins is cut right.
        const int adds = static_cast<int>(random() % 20);
        for (int i = 0; i < adds; ++i)
            table.Add(someAddress(),
                      std::string(random() % 20, 'a') + std::to_string(table.Count()), "",
                      random() % 4 == 0 ? TSymbolRank::Imported : TSymbolRank::Header);
        if (round % 50 == 0) table.Add(someAddress(), "", "");
        std::vector<std::uint32_t> asked;
        for (int i = 0; i < 40; ++i)
            asked.push_back(someAddress());
        for (std::uint32_t a : spots)
            asked.push_back(a);
        if (round % 3 == 0) std::sort(asked.begin(), asked.end());
        if (round % 3 == 1) std::sort(asked.rbegin(), asked.rend());
        for (std::uint32_t address : asked) {
            ASSERT_EQ(table.FindSymbol(address), LastAddedByScan(table, address))
                << "round " << round << ", address " << std::hex << address;
            const TSymbolRec* effective = EffectiveByScan(table, address);
            ASSERT_EQ(table.FindEffective(address), effective)
                << "round " << round << ", address " << std::hex << address;
            ASSERT_EQ(table.EffectiveName(address), effective ? effective->Name : "")
                << "round " << round << ", address " << std::hex << address;
        }
    }
    // A listing's walk over every word of a range, twice, with appends between.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t a = 0x80010000 - 8; a != 0x80010000 + 4 * 70; a += 4) {
            ASSERT_EQ(table.FindSymbol(a), LastAddedByScan(table, a));
            ASSERT_EQ(table.FindEffective(a), EffectiveByScan(table, a));
            const TSymbolRec* effective = table.FindEffective(a);
            ASSERT_EQ(table.EffectiveName(a), effective ? effective->Name : "");
        }
        table.Add(0x80010004, "late", "");
    }
}

TEST(SymbolTableIndex, AddressOrderVisitsEachAddressOnceWithItsWinner) {
    TSymbolTable table;
    table.Add(0x80000000, "high_first", "");
    table.Add(0x10, "low", "");
    table.Add(0xFFFFFFFF, "top", "");
    table.Add(0x80000000, "high_second", "");
    table.Add(0, "zero", "");
    std::vector<std::string> names;
    table.ForEachInAddressOrder([&](const TSymbolRec& record) { names.push_back(record.Name); });
    EXPECT_EQ(names, (std::vector<std::string>{"zero", "low", "high_second", "top"}));

    // Records appended after a walk show in the next one.
    table.Add(0x20, "later", "");
    table.Add(0x10, "low_again", "");
    names.clear();
    table.ForEachInAddressOrder([&](const TSymbolRec& record) { names.push_back(record.Name); });
    EXPECT_EQ(names,
              (std::vector<std::string>{"zero", "low_again", "later", "high_second", "top"}));
    // Items keeps the order added.
    EXPECT_EQ(table.Items(0).Name, "high_first");
    EXPECT_EQ(table.Items(6).Name, "low_again");
}

// What "Read Again" does to a PS-X EXE with imported names: the header names come again,
// and the imported ones stay in front of them.
TEST(SymbolTableIndex, ImportedNamesOutrankHeaderNamesAddedLater) {
    TSymbolTable table;
    table.Add(0x80010000, "pc0", "Program Counter");
    table.Add(0x80010000, "start", "game.map:3", TSymbolRank::Imported);
    table.Add(0x80010000, "_start", "game.elf: ELF", TSymbolRank::Imported);
    table.Add(0x80010000, "pc0", "Program Counter");
    EXPECT_EQ(table.FindEffective(0x80010000)->Name, "_start");
    EXPECT_EQ(table.EffectiveName(0x80010000), "_start");
    // The header values keep their own meaning: the last-added record.
    EXPECT_EQ(table.SymbolName(0x80010000), "pc0");
    std::vector<std::string> names;
    table.ForEachInAddressOrder([&](const TSymbolRec& record) { names.push_back(record.Name); });
    EXPECT_EQ(names, std::vector<std::string>{"_start"});
}

TEST(SymbolTableIndex, NamesAreFoundExactlyOrIgnoringCaseLastAddedFirst) {
    TSymbolTable table;
    table.Add(0x100, "Main", "one");
    table.Add(0x200, "main", "two");
    table.Add(0x300, "MAIN_LOOP", "three");
    EXPECT_EQ(table.FindName("Main")->Address, 0x100u);
    EXPECT_EQ(table.FindName("main")->Address, 0x200u);
    EXPECT_EQ(table.FindName("MAIN"), nullptr);
    EXPECT_EQ(table.FindName("mai"), nullptr);
    EXPECT_EQ(table.FindNameIgnoringCase("MAIN")->Address, 0x200u);
    EXPECT_EQ(table.FindNameIgnoringCase("main_loop")->Address, 0x300u);
    EXPECT_EQ(table.FindNameIgnoringCase("main_loo"), nullptr);

    table.Add(0x400, "MAIN", "four");
    EXPECT_EQ(table.FindName("MAIN")->Address, 0x400u);
    EXPECT_EQ(table.FindNameIgnoringCase("main")->Address, 0x400u);
    EXPECT_EQ(table.FindName("main")->Address, 0x200u);
    // Only ASCII letters fold: bytes above 127 compare as they are.
    table.Add(0x500, "\xC4x", "");
    EXPECT_EQ(table.FindNameIgnoringCase("\xE4X"), nullptr);
    EXPECT_EQ(table.FindNameIgnoringCase("\xC4X")->Address, 0x500u);
    EXPECT_EQ(table.FindName(""), nullptr);
}

} // namespace
} // namespace kelpo
