// The listing file: its columns, its range, and what happens when the file cannot be
// written. Images are real raw and PS-X EXE loads of files made by the tests.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "image/AcFile.h"
#include "image/AcFilePSE.h"
#include "listing/Listing.h"
#include "r3000/R3000.h"
#include "runtime/FileIO.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::TTempDir;

// Writes the bytes to raw.bin in dir and loads them as a raw image; a later call rewrites the same
// file.
std::unique_ptr<TAcFile> LoadRaw(const TTempDir& dir, const std::vector<std::uint8_t>& bytes) {
    auto image = std::make_unique<TAcFile>();
    image->LoadFromFile(dir.Write("raw.bin", bytes));
    return image;
}

// The size written into the header is the length of text.
std::unique_ptr<TAcFilePSE> LoadPsx(const TTempDir& dir, std::uint32_t loadAddress,
                                    const std::vector<std::uint8_t>& text, std::uint32_t entry) {
    auto image = std::make_unique<TAcFilePSE>();
    image->LoadFromFile(dir.Write(
        "psx.exe", MakePsxExe(loadAddress, static_cast<std::uint32_t>(text.size()), text, entry)));
    return image;
}

// Runs SaveListing into listing.txt and returns the text; each call replaces the previous file.
std::string Listing(const TAccess& image, std::uint32_t alignment, const TTempDir& dir) {
    TR3000 decoder;
    const std::string name = (dir.Path() / "listing.txt").string();
    SaveListing(name, image, decoder, alignment);
    return testing::ReadFile(name);
}

// Splits on CR LF. Text after the last CR LF is reported as a failure, so a listing whose last
// line lacks its terminator fails. Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(start);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The decoder's text for one word at one address, so tests compare against the decoder instead of
// hard-coded mnemonics.
std::string DecodedAt(std::uint32_t address, std::uint32_t word) {
    TR3000 decoder;
    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    return decoder.DecodedText;
}

// Short texts are padded with spaces to Width, long ones keep only their first Width characters,
// and width 0 gives the empty string.
TEST(FitToWidth, CutsLongTextsAndPadsShortOnes) {
    const struct {
        const char* Text;
        std::size_t Width;
        const char* Expected;
    } cases[] = {
        {"", 8, "        "},
        {"pc0", 8, "pc0     "},
        {"t_addr", 8, "t_addr  "},
        {"SavedSP", 8, "SavedSP "},
        {"ABCDEFGH", 8, "ABCDEFGH"},
        {"ABCDEFGHI", 8, "ABCDEFGH"},
        {"a long symbol", 8, "a long s"},
        {"abc", 0, ""},
        {"abc", 3, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitToWidth(c.Text, c.Width), c.Expected)
            << "text '" << c.Text << "', width " << c.Width;
}

// A raw image of 100 bytes whose byte at address a is a + 0x1B, so the character
// column shows which addresses each line read.
TEST(Listing, CoversEveryWordThatStartsBelowHighAddress) {
    TTempDir dir;
    // Byte 0 is 0x1B, which shows as '.', and byte 5 is 0x20, a space. With alignment 0 the words
    // start at 0..96; with alignment 2 they start at 2..98. Both give 25 lines.
    std::vector<std::uint8_t> bytes(100);
    for (std::size_t a = 0; a < bytes.size(); ++a)
        bytes[a] = static_cast<std::uint8_t>(a + 0x1B);
    const auto image = LoadRaw(dir, bytes);
    ASSERT_EQ(image->HighAddress, 100u);

    for (const std::uint32_t alignment : {0u, 2u}) {
        SCOPED_TRACE("alignment " + std::to_string(alignment));
        const std::vector<std::string> lines = SplitLines(Listing(*image, alignment, dir));
        ASSERT_EQ(lines.size(), 25u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::uint32_t address = alignment + 4 * static_cast<std::uint32_t>(i);
            std::uint32_t word = 0;
            std::string characters;
            for (std::uint32_t k = 0; k < 4; ++k) {
                // Bytes at 100 and above lie past HighAddress and count as 0 in the expected word.
                const std::uint8_t byte = address + k < 100 ? bytes[address + k] : 0;
                word |= static_cast<std::uint32_t>(byte) << (8 * k);
                characters += byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
            }
            char head[32];
            // A raw image has no symbols, so the name column is eight spaces, followed by ":  ",
            // eight hex digits and two spaces.
            std::snprintf(head, sizeof head, "        :  %08X  ", address);
            EXPECT_EQ(lines[i], head + characters + " " + DecodedAt(address, word));
        }
    }
    // Offset 2 ends with the word at 98, whose bytes at 100 and 101 (past HighAddress)
    // read 0.
    EXPECT_EQ(SplitLines(Listing(*image, 2, dir)).back().substr(0, 25),
              "        :  00000062  }~..");
}

TEST(Listing, AlignmentCountsOnlyModuloFour) {
    TTempDir dir;
    const auto image = LoadRaw(dir, std::vector<std::uint8_t>(16, 0x41));
    // 0x80010006 mod 4 is 2, so it lists exactly as alignment 2 does. With LowAddress 0, alignment
    // 7 starts at 7 mod 4 = 3.
    EXPECT_EQ(Listing(*image, 0x80010006, dir), Listing(*image, 2, dir));
    EXPECT_EQ(ListingStart(*image, 7), 3u);
}

TEST(Listing, EmptyRangeGivesEmptyFile) {
    TTempDir dir;
    const auto raw = LoadRaw(dir, {});
    ASSERT_EQ(raw->LowAddress, raw->HighAddress);
    EXPECT_EQ(Listing(*raw, 0, dir), "");
    // Even an alignment that would start past HighAddress writes nothing for an empty range.
    EXPECT_EQ(Listing(*raw, 3, dir), "");
    const auto psx = LoadPsx(dir, 0x80010000, {}, 0x80010000);
    ASSERT_EQ(psx->LowAddress, psx->HighAddress);
    EXPECT_EQ(Listing(*psx, 0, dir), "");
}

// The jump 0C0048D0 at 80010000, with no symbol there: the word before it carries the
// header symbols of the PS-X EXE.
TEST(Listing, JumpLineHasExactColumns) {
    TTempDir dir;
    const auto image =
        LoadPsx(dir, 0x8000FFFC, {0x00, 0x00, 0x00, 0x00, 0xD0, 0x48, 0x00, 0x0C}, 0x8000FFFC);
    EXPECT_EQ(Listing(*image, 0, dir), "t_addr  :  8000FFFC  .... NOOP\r\n"
                                       "        :  80010000  .H.. JAL 0x80012340\r\n");
}

TEST(Listing, NamesAreCutAndPaddedToEightColumns) {
    TTempDir dir;
    // Entry 80010008 puts pc0 on the third line. The two names added at 8001000C show that the one
    // added later is listed.
    const auto image = LoadPsx(dir, 0x80010000, std::vector<std::uint8_t>(16), 0x80010008);
    image->Symbols.Add(0x80010004, "LongSymbolName", "");
    image->Symbols.Add(0x8001000C, "first", "");
    image->Symbols.Add(0x8001000C, "EXACTLY8", "");
    const std::vector<std::string> lines = SplitLines(Listing(*image, 0, dir));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 19), "t_addr  :  80010000");
    EXPECT_EQ(lines[1].substr(0, 19), "LongSymb:  80010004");
    EXPECT_EQ(lines[2].substr(0, 19), "pc0     :  80010008");
    EXPECT_EQ(lines[3].substr(0, 19), "EXACTLY8:  8001000C");
}

TEST(Listing, BytesOutsidePrintableRangeShowAsFullStops) {
    TTempDir dir;
    const auto image =
        LoadRaw(dir, {0x41, 0x42, 0x43, 0x0A, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 0x00, 0x30});
    const std::vector<std::string> lines = SplitLines(Listing(*image, 0, dir));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(21, 5), "ABC. ");
    EXPECT_EQ(lines[1].substr(21, 5), ". ~. ");
    EXPECT_EQ(lines[2].substr(21, 5), "...0 ");
}

// A PS-X EXE loaded at FFFFFFF8 with 16 bytes of text ends at 00000008: the listing
// runs across the top of the address space.
TEST(Listing, RangeThatWrapsPastTheTopIsListedInOrder) {
    TTempDir dir;
    const auto image = LoadPsx(
        dir, 0xFFFFFFF8,
        {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}, 0);
    // FFFFFFF8 plus 16 wraps to 8 in 32-bit arithmetic.
    ASSERT_EQ(image->HighAddress, 8u);
    const std::vector<std::string> lines = SplitLines(Listing(*image, 0, dir));
    ASSERT_EQ(lines.size(), 4u);
    // substr(8, ...) skips the name column, where the header's names may appear.
    EXPECT_EQ(lines[0].substr(8, 18), ":  FFFFFFF8  abcd ");
    EXPECT_EQ(lines[1].substr(8, 18), ":  FFFFFFFC  efgh ");
    EXPECT_EQ(lines[2].substr(8, 18), ":  00000000  ijkl ");
    EXPECT_EQ(lines[3].substr(8, 18), ":  00000004  mnop ");
}

TEST(Listing, OverwritesAnExistingFile) {
    TTempDir dir;
    const auto image = LoadRaw(dir, {0x41, 0x42, 0x43, 0x44});
    // The 10000 x's are longer than the one-line listing, so leftover x's would show if the file
    // were not cut. The second SaveListing shows that writing again gives the same file.
    const std::string name = dir.Write("listing.txt", std::string(10000, 'x'));
    TR3000 decoder;
    SaveListing(name, *image, decoder, 0);
    // 0x44434241 is the bytes 41 42 43 44 read little-endian.
    const std::string expected = "        :  00000000  ABCD " + DecodedAt(0, 0x44434241) + "\r\n";
    EXPECT_EQ(testing::ReadFile(name), expected);
    SaveListing(name, *image, decoder, 0);
    EXPECT_EQ(testing::ReadFile(name), expected);
}

// Every failure comes out as the runtime's error with its text; a small listing fails
// when it is closed, a large one while it is written.
TEST(Listing, FailuresToCreateWriteOrCloseRaiseTheRuntimeError) {
    TTempDir dir;
    const auto small = LoadRaw(dir, {1, 2, 3, 4});
    const auto large = LoadRaw(dir, std::vector<std::uint8_t>(400'000, 0x41));
    const std::string missingFolder = (dir.Path() / "missing" / "listing.txt").string();
    const struct {
        const TAccess* Image;
        std::string Name;
        int Code;
        const char* Text;
    } cases[] = {
        {small.get(), "/dev/full", IoDiskFull, "Disk full"},
        {large.get(), "/dev/full", IoDiskFull, "Disk full"},
        {small.get(), missingFolder, IoInvalidFilename, "Invalid filename"},
        {small.get(), "/sys/kelpo-listing.txt", IoAccessDenied, "File access denied"},
        {small.get(), dir.Path().string(), IoAccessDenied, "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TR3000 decoder;
        try {
            SaveListing(c.Name, *c.Image, decoder, 0);
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ErrorCode, c.Code);
            EXPECT_STREQ(error.what(), c.Text);
        }
    }
    // A failed create must not make the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

// The file is full after the first part of the listing: that part stays in the file.
TEST(Listing, WhatWasWrittenBeforeAFailureStays) {
    TTempDir dir;
    // 100,000 bytes give 25,000 lines, well over the 200,000-byte limit set below.
    const auto image = LoadRaw(dir, std::vector<std::uint8_t>(100'000, 0x41));
    const std::string complete = Listing(*image, 0, dir);
    const std::string name = (dir.Path() / "limited.txt").string();

    constexpr rlim_t limit = 200'000;
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, which by default ends the process; ignored, the
    // write fails instead, and the runtime raises its error.
    const auto previousAction = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string errorText;
    try {
        TR3000 decoder;
        SaveListing(name, *image, decoder, 0);
    } catch (const EInOutError& error) {
        errorText = error.what();
    }
    // Both the limit and the signal action are restored before any EXPECT, so tests that run later
    // write files without the limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousAction);

    EXPECT_EQ(errorText, "Disk full");
    const std::string written = testing::ReadFile(name);
    // The file holds exactly the bytes up to the limit, and they match the start of the complete
    // listing.
    EXPECT_EQ(written.size(), limit);
    EXPECT_EQ(written, complete.substr(0, written.size()));
}

// The name that shows is the user's, else the last imported, else the last header name;
// the user's comment follows the decoded text. Lines without one are as they always were.
TEST(Listing, NamesByRankAndCommentsAtTheEndOfTheirLines) {
    TTempDir dir;
    // Entry and load address are both 80010000, so the header's names compete with main at that
    // address.
    const auto image = LoadPsx(dir, 0x80010000, std::vector<std::uint8_t>(16), 0x80010000);
    image->Symbols.Add(0x80010000, "main", "game.map:3", TSymbolRank::Imported);
    image->Symbols.Add(0x80010004, "helper", "game.map:4", TSymbolRank::Imported);
    // SetName and SetComment are expected to return an empty string here.
    ASSERT_EQ(image->UserNames.SetName(0x80010004, "my_help"), "");
    ASSERT_EQ(image->UserNames.SetComment(0x80010004, "does little; twice"), "");
    ASSERT_EQ(image->UserNames.SetComment(0x8001000C, "last"), "");
    // After Load, the header names exist at 80010000 again, yet main still shows: an imported name
    // ranks above a header name, and the user's my_help ranks above the imported helper. A comment
    // follows the decoded text after two spaces and "; ".
    image->Load(); // the header names again, behind the others
    EXPECT_EQ(Listing(*image, 0, dir), "main    :  80010000  .... NOOP\r\n"
                                       "my_help :  80010004  .... NOOP  ; does little; twice\r\n"
                                       "        :  80010008  .... NOOP\r\n"
                                       "        :  8001000C  .... NOOP  ; last\r\n");
}

} // namespace
} // namespace kelpo
