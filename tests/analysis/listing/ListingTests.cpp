// The listing file: its columns, its range, and what happens when the file cannot be
// written. Images are real raw and PS-X EXE loads of files made by the tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>

#include "analysis/listing/Listing.h"
#include "analysis/listing/ListingLine.h"
#include "base/runtime/FileIO.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "r3000/decoder/R3000.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::TTempDir;

std::unique_ptr<TAcFile> LoadRaw(const TTempDir& dir, const std::vector<std::uint8_t>& bytes) {
    auto image = std::make_unique<TAcFile>();
    image->LoadFromFile(dir.Write("raw.bin", bytes));
    return image;
}

std::unique_ptr<TAcFilePSE> LoadPsx(const TTempDir& dir, std::uint32_t loadAddress,
                                    const std::vector<std::uint8_t>& text, std::uint32_t entry) {
    auto image = std::make_unique<TAcFilePSE>();
    image->LoadFromFile(dir.Write(
        "psx.exe", MakePsxExe(loadAddress, static_cast<std::uint32_t>(text.size()), text, entry)));
    return image;
}

std::string Listing(const TAccess& image, std::uint32_t alignment, const TTempDir& dir,
                    const TDecodingOptions& options = {}) {
    TR3000 decoder;
    const std::string name = (dir.Path() / "listing.txt").string();
    SaveListing(name, image, decoder, alignment, options);
    return testing::ReadFile(name);
}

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

std::string DecodedAt(std::uint32_t address, std::uint32_t word) {
    TR3000 decoder;
    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    return decoder.DecodedText;
}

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
                const std::uint8_t byte = address + k < 100 ? bytes[address + k] : 0;
                word |= static_cast<std::uint32_t>(byte) << (8 * k);
                characters += byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
            }
            char head[32];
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
    EXPECT_EQ(Listing(*image, 0x80010006, dir), Listing(*image, 2, dir));
    EXPECT_EQ(ListingStart(*image, 7), 3u);
}

TEST(Listing, EmptyRangeGivesEmptyFile) {
    TTempDir dir;
    const auto raw = LoadRaw(dir, {});
    ASSERT_EQ(raw->LowAddress, raw->HighAddress);
    EXPECT_EQ(Listing(*raw, 0, dir), "");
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
    ASSERT_EQ(image->HighAddress, 8u);
    const std::vector<std::string> lines = SplitLines(Listing(*image, 0, dir));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(8, 18), ":  FFFFFFF8  abcd ");
    EXPECT_EQ(lines[1].substr(8, 18), ":  FFFFFFFC  efgh ");
    EXPECT_EQ(lines[2].substr(8, 18), ":  00000000  ijkl ");
    EXPECT_EQ(lines[3].substr(8, 18), ":  00000004  mnop ");
}

std::vector<std::uint8_t> BytesOf(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return bytes;
}

// The PlayStation options: the annotations are part of each line, after the decoded text.
TEST(Listing, OptionsAnnotateTheLines) {
    TTempDir dir;
    const auto image = LoadPsx(dir, 0x80010000,
                               BytesOf({
                                   0x0C004008, // JAL 0x80010020
                                   0x3C048001, // LUI a0, 0x8001
                                   0x24840024, // ADDIU a0, a0, 0x0024
                                   0x240A00A0, // ADDIU t2, zr, 0x00A0
                                   0x0140F809, // JALR ra, t2
                                   0x2409003F, // ADDIU t1, zr, 0x003F
                                   0x4A486012, // MVMVA sf RT, V0, NONE
                                   0x48C8F800, // CTC2 t0, flag
                                   0x00000000, // NOOP
                                   0x6C6C6548, // "Hell"
                               }),
                               0x80010000);
    image->Symbols.Add(0x80010020, "main", "");
    image->Symbols.Add(0x80010024, "message", "");
    const std::vector<std::string> plain = SplitLines(Listing(*image, 0, dir));
    const std::vector<std::string> psx = SplitLines(
        Listing(*image, 0, dir, {.Gte = true, .Bios = true, .Pairs = true, .Names = true}));
    ASSERT_EQ(plain.size(), 10u);
    ASSERT_EQ(psx.size(), 10u);
    const char* const Expected[] = {
        "t_addr  :  80010000  .@.. JAL 0x80010020 <main>",
        "        :  80010004  ...< LUI a0, 0x8001",
        "        :  80010008  $..$ ADDIU a0, a0, 0x0024  ; 0x80010024 <message>",
        "        :  8001000C  ...$ ADDIU t2, zr, 0x00A0",
        "        :  80010010  ..@. JALR ra, t2  ; A(3Fh) printf",
        "        :  80010014  ?..$ ADDIU t1, zr, 0x003F",
        "        :  80010018  .`HJ MVMVA sf RT, V0, NONE",
        "        :  8001001C  ...H CTC2 t0, flag",
        "main    :  80010020  .... NOOP",
        "message :  80010024  Hell Unknown Opcode",
    };
    for (std::size_t line = 0; line < psx.size(); ++line) {
        EXPECT_EQ(psx[line], Expected[line]);
        // Without options each line is the first program's.
        const std::uint32_t address = 0x80010000 + 4 * static_cast<std::uint32_t>(line);
        EXPECT_EQ(plain[line].substr(26),
                  DecodedAt(address, static_cast<std::uint32_t>(image->ReadByte(address)) |
                                         image->ReadByte(address + 1) << 8 |
                                         image->ReadByte(address + 2) << 16 |
                                         image->ReadByte(address + 3) << 24));
    }
    EXPECT_EQ(plain[6].substr(26), "COP2 0x0486012");
    EXPECT_EQ(plain[7].substr(26), "Unknown Opcode");

    // Each option on its own adds only its own part.
    EXPECT_EQ(SplitLines(Listing(*image, 0, dir, {.Names = true}))[0].substr(26),
              "JAL 0x80010020 <main>");
    EXPECT_EQ(SplitLines(Listing(*image, 0, dir, {.Pairs = true}))[2].substr(26),
              "ADDIU a0, a0, 0x0024  ; 0x80010024");
    EXPECT_EQ(SplitLines(Listing(*image, 0, dir, {.Bios = true}))[4].substr(26),
              "JALR ra, t2  ; A(3Fh) printf");
    EXPECT_EQ(SplitLines(Listing(*image, 0, dir, {.Gte = true}))[7].substr(26), "CTC2 t0, flag");
}

// With the simplified mnemonics a delay slot's text starts one space further in, in the
// listing and in the line the window draws, whose link moves with it.
TEST(Listing, SimplifiedMnemonicsIndentDelaySlots) {
    TTempDir dir;
    const auto image = LoadPsx(dir, 0x80010000,
                               BytesOf({
                                   0x02402021, // OR a0, s2, zr: MOVE
                                   0x10000003, // BEQ zr, zr: B 0x80010014
                                   0x00000000, // its delay slot: NOP
                                   0x0C004008, // JAL 0x80010020
                                   0x2404FFFF, // its delay slot: LI a0, -0001
                                   0x03E00008, // JR ra
                                   0x10800002, // in JR's delay slot, itself a branch: BEQZ
                                   0x00052023, // BEQZ's delay slot: NEGU
                                   0x00A02027, // NOT, after no branch
                               }),
                               0x80010000);
    // The decoded text of each line, after the fixed columns.
    const char* const Expected[] = {
        "MOVE a0, s2", "B 0x80010014",         " NOP",         "JAL 0x80010020", " LI a0, -0001",
        "JR ra",       " BEQZ a0, 0x80010024", " NEGU a0, a1", "NOT a0, a1",
    };
    const TDecodingOptions simple{.Simple = true};
    const std::vector<std::string> lines = SplitLines(Listing(*image, 0, dir, simple));
    ASSERT_EQ(lines.size(), std::size(Expected));
    TR3000 decoder;
    TLineComposer composer(*image, decoder, simple);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(lines[at].substr(26), Expected[at]);
        const TListingLine& line =
            composer.Compose(0x80010000 + 4 * static_cast<std::uint32_t>(at));
        EXPECT_EQ(line.Decoded, lines[at].substr(26));
        if (line.HasTarget) {
            std::string link = "0x";
            link += THexDigits(line.Target, 8).View();
            EXPECT_EQ(line.Link(), link);
        }
    }
    // Without them, no line is indented.
    for (const std::string& line : SplitLines(Listing(*image, 0, dir)))
        EXPECT_NE(line[26], ' ') << line;
}

// The listing reads each word once as it moves along; every line is still the one built
// for its address alone.
TEST(Listing, AnnotatedLinesAreTheLinesOfTheirAddresses) {
    TTempDir dir;
    std::mt19937 random(43);
    const std::uint32_t patterns[] = {0x3C018002, 0x8C220010, 0x240A00A0, 0x01400008,
                                      0x2409003F, 0x0C004008, 0x10400002, 0x4A180001};
    std::vector<std::uint32_t> words(2000);
    for (std::uint32_t& word : words)
        word = (random() & 1) ? patterns[random() % std::size(patterns)]
                              : static_cast<std::uint32_t>(random());
    const auto image = LoadPsx(dir, 0x80010000, BytesOf(words), 0x80010000);
    image->Symbols.Add(0x80010020, "main", "");
    image->Symbols.Add(0x80020010, "counter", "");
    // Names and comments of every rank at scattered lines, next to each other and alone,
    // so that the lines the listing skips asking about are checked too.
    for (int i = 0; i < 150; ++i) {
        const std::uint32_t address = 0x80010000 + 4 * (random() % 2000);
        switch (i % 3) {
        case 0:
            ASSERT_EQ(image->UserNames.SetName(address, "own_" + std::to_string(i)), "");
            break;
        case 1:
            ASSERT_EQ(image->UserNames.SetComment(address, "note " + std::to_string(i)), "");
            break;
        default:
            image->Symbols.Add(address, "imported_" + std::to_string(i), "", TSymbolRank::Imported);
        }
    }
    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    TDecodingOptions psxSimple = psx;
    psxSimple.Simple = true;
    for (const TDecodingOptions& options :
         {psx, TDecodingOptions{}, TDecodingOptions{.Simple = true}, psxSimple})
        for (const std::uint32_t alignment : {0u, 1u}) {
            const std::vector<std::string> lines =
                SplitLines(Listing(*image, alignment, dir, options));
            ASSERT_EQ(lines.size(), words.size());
            TR3000 decoder;
            std::string line;
            for (std::size_t at = 0; at < lines.size(); ++at) {
                const std::uint32_t address =
                    ListingStart(*image, alignment) + 4 * static_cast<std::uint32_t>(at);
                BuildListingLine(line, *image, decoder, address, options);
                ASSERT_EQ(lines[at], line) << "line " << at;
            }
        }
}

// A user's comment follows the annotation.
TEST(Listing, ACommentComesLast) {
    TTempDir dir;
    const auto image = LoadRaw(dir, BytesOf({0x3C048001, 0x24840024}));
    TR3000 decoder;
    std::string line;
    BuildListingLine(line, *image, decoder, 4);
    EXPECT_EQ(line, "        :  00000004  $..$ ADDIU a0, a0, 0x0024");
    ASSERT_EQ(image->UserNames.SetComment(4, "the greeting"), "");
    BuildListingLine(line, *image, decoder, 4, {.Pairs = true});
    EXPECT_EQ(line, "        :  00000004  $..$ ADDIU a0, a0, 0x0024  ; 0x80010024  ; the greeting");
    BuildListingLine(line, *image, decoder, 4, {});
    EXPECT_EQ(line, "        :  00000004  $..$ ADDIU a0, a0, 0x0024  ; the greeting");
    // The whole listing puts them in the same order.
    TTextFileWriter out;
    const std::string name = (dir.Path() / "listing.txt").string();
    out.Rewrite(name);
    WriteListing(out, *image, decoder, 0, {.Pairs = true});
    out.Close();
    EXPECT_NE(
        testing::ReadFile(name).find("ADDIU a0, a0, 0x0024  ; 0x80010024  ; the greeting\r\n"),
        std::string::npos);
}

TEST(Listing, OverwritesAnExistingFile) {
    TTempDir dir;
    const auto image = LoadRaw(dir, {0x41, 0x42, 0x43, 0x44});
    const std::string name = dir.Write("listing.txt", std::string(10000, 'x'));
    TR3000 decoder;
    SaveListing(name, *image, decoder, 0);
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
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

// The file system refuses the listing part way (a file size limit): the file that was there
// keeps its old contents and no half-written file is left beside it; with nothing there
// before, nothing is there after. Once the limit is gone the same call writes it whole.
TEST(Listing, AFailureLeavesTheFileThatWasThere) {
    TTempDir dir;
    const auto image = LoadRaw(dir, std::vector<std::uint8_t>(100'000, 0x41));
    const std::string complete = Listing(*image, 0, dir);
    const std::string old = (dir.Path() / "old.txt").string();
    const std::string fresh = (dir.Path() / "fresh.txt").string();
    { std::ofstream(old) << "the listing of last week\n"; }

    constexpr rlim_t limit = 200'000;
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousAction = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::vector<std::string> errorTexts;
    for (const std::string& name : {old, fresh}) {
        try {
            TR3000 decoder;
            SaveListing(name, *image, decoder, 0);
        } catch (const EInOutError& error) {
            errorTexts.push_back(error.what());
        }
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousAction);

    EXPECT_EQ(errorTexts, (std::vector<std::string>{"Disk full", "Disk full"}));
    EXPECT_EQ(testing::ReadFile(old), "the listing of last week\n");
    EXPECT_FALSE(std::filesystem::exists(fresh));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left.size(), 3u) << ::testing::PrintToString(left); // the image, its listing, old.txt

    TR3000 decoder;
    SaveListing(old, *image, decoder, 0);
    EXPECT_EQ(testing::ReadFile(old), complete);
}

// The name that shows is the user's, else the last imported, else the last header name;
// the user's comment follows the decoded text. Lines without one are as they always were.
TEST(Listing, NamesByRankAndCommentsAtTheEndOfTheirLines) {
    TTempDir dir;
    const auto image = LoadPsx(dir, 0x80010000, std::vector<std::uint8_t>(16), 0x80010000);
    image->Symbols.Add(0x80010000, "main", "game.map:3", TSymbolRank::Imported);
    image->Symbols.Add(0x80010004, "helper", "game.map:4", TSymbolRank::Imported);
    ASSERT_EQ(image->UserNames.SetName(0x80010004, "my_help"), "");
    ASSERT_EQ(image->UserNames.SetComment(0x80010004, "does little; twice"), "");
    ASSERT_EQ(image->UserNames.SetComment(0x8001000C, "last"), "");
    image->Load(); // the header names again, behind the others
    EXPECT_EQ(Listing(*image, 0, dir), "main    :  80010000  .... NOOP\r\n"
                                       "my_help :  80010004  .... NOOP  ; does little; twice\r\n"
                                       "        :  80010008  .... NOOP\r\n"
                                       "        :  8001000C  .... NOOP  ; last\r\n");
}

} // namespace
} // namespace kelpo
