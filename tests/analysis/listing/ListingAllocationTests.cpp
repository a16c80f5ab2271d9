// The export allocates nothing per line: a listing of many words, with long symbol names
// on many of them, allocates exactly as often as a listing of a few. Every allocation of
// this test program passes through the counting operator new below.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "analysis/listing/Listing.h"
#include "base/runtime/FileIO.h"
#include "image/kinds/AcFilePSE.h"
#include "r3000/decoder/R3000.h"
#include "support/CountingNew.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

// Allocations made while the whole image is listed to /dev/null with a new decoder.
long AllocationsOfListing(const TAccess& image, const TDecodingOptions& options = {}) {
    TR3000 decoder;
    TTextFileWriter out;
    out.Rewrite("/dev/null");
    const long before = testing::AllocationCount();
    WriteListing(out, image, decoder, 0, options);
    const long made = testing::AllocationCount() - before;
    out.Close();
    return made;
}

TEST(ListingAllocation, ManyLinesAllocateAsOftenAsAFew) {
    testing::TTempDir dir;
    std::mt19937 random(5);
    std::vector<std::uint8_t> text(160'000);
    for (std::uint8_t& byte : text)
        byte = static_cast<std::uint8_t>(random());
    // The longest decoded texts first, so that both listings start the same way.
    const std::vector<std::uint8_t> longest{0xFF, 0xFF, 0x85, 0x14, 0x00, 0x00, 0x00, 0xFC};
    std::copy(longest.begin(), longest.end(), text.begin());

    testing::TMessageRecorder messages;
    auto few = std::make_unique<TAcFilePSE>();
    few->LoadFromFile(dir.Write("few.exe", testing::MakePsxExe(0x80010000, 32, text)));
    auto many = std::make_unique<TAcFilePSE>();
    many->LoadFromFile(dir.Write("many.exe", testing::MakePsxExe(0x80010000, 160'000, text)));
    ASSERT_TRUE(messages.Messages.empty());
    // Names too long to fit in a string without its own storage, on every 64th word.
    for (std::uint32_t address = 0x80010000; address < 0x80010000 + 160'000; address += 256)
        many->Symbols.Add(address, "a_symbol_name_longer_than_any_short_string", "");
    few->Symbols.Add(0x80010000, "a_symbol_name_longer_than_any_short_string", "");

    const long forFew = AllocationsOfListing(*few);
    const long forMany = AllocationsOfListing(*many);
    EXPECT_EQ(forMany, forFew) << "8 lines: " << forFew
                               << " allocations; 40,000 lines: " << forMany;
    EXPECT_LE(forFew, 2);

    // The counter does see allocations.
    const long probe = testing::AllocationCount();
    std::string copy = FitToWidth("a_symbol_name_longer_than_any_short_string", 40);
    EXPECT_GE(testing::AllocationCount() - probe, 1);
}

// With every PlayStation option on, lines with names after their targets, BIOS calls and
// address pairs with names cost no allocation either.
TEST(ListingAllocation, AnnotatedLinesAllocateAsOftenAsAFew) {
    testing::TTempDir dir;
    std::mt19937 random(7);
    std::vector<std::uint32_t> words(40'000);
    for (std::uint32_t& word : words)
        word = random();
    // The longest lines first: a JAL and a pair to named addresses, a named BIOS call.
    const std::uint32_t start[] = {
        0x0C004000,                         // JAL 0x80010000
        0x3C048001, 0x24840000,             // LUI a0; ADDIU a0, a0, 0
        0x240A00A0, 0x0140F809, 0x24090031, // A(31h) qsort
        0x4A486012,                         // MVMVA sf RT, V0, NONE
        0x00000000,
    };
    std::copy(std::begin(start), std::end(start), words.begin());
    // And many more of them, to addresses that have names.
    for (std::size_t at = 64; at + 3 <= words.size(); at += 64) {
        const std::uint32_t named = 0x80010000 + ((4 * at) & ~0xFFU);
        words[at] = 0x0C000000 | ((named >> 2) & 0x03FFFFFF); // JAL named
        words[at + 1] = 0x3C040000 | (named >> 16);           // LUI a0, high half
        words[at + 2] = 0x24840000 | (named & 0xFFFF);        // ADDIU a0, a0, low half
    }
    std::vector<std::uint8_t> text;
    for (const std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            text.push_back(static_cast<std::uint8_t>(word >> shift));

    testing::TMessageRecorder messages;
    auto few = std::make_unique<TAcFilePSE>();
    few->LoadFromFile(dir.Write("few.exe", testing::MakePsxExe(0x80010000, 32, text)));
    auto many = std::make_unique<TAcFilePSE>();
    many->LoadFromFile(dir.Write("many.exe", testing::MakePsxExe(0x80010000, 160'000, text)));
    ASSERT_TRUE(messages.Messages.empty());
    for (std::uint32_t address = 0x80010000; address < 0x80010000 + 160'000; address += 256)
        many->Symbols.Add(address, "a_symbol_name_longer_than_any_short_string", "");
    few->Symbols.Add(0x80010000, "a_symbol_name_longer_than_any_short_string", "");

    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    const long forFew = AllocationsOfListing(*few, psx);
    const long forMany = AllocationsOfListing(*many, psx);
    EXPECT_EQ(forMany, forFew) << "8 lines: " << forFew
                               << " allocations; 40,000 lines: " << forMany;
}

} // namespace
} // namespace kelpo
