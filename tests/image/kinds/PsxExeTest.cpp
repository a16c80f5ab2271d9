/*
 * Checks how TAcFilePSE loads a PS-X EXE. The header's load address (offset 0x18) and text size
 * (0x1C) set an inclusive range from load to load + size. The text is taken from file offset 2048
 * on, with zeros past the file. Each load appends ten header symbols. A text size above 8 MiB is
 * refused with a message that leaves the last load in place. A file without the magic still loads,
 * with PsxNoHeaderWarning. Each test gets a temp dir, a recorder of shown messages and a fresh
 * image from the fixture.
 */
#include <gtest/gtest.h>

#include "image/kinds/AcFilePSE.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::PutLong;
using testing::TMessageRecorder;
using testing::TTempDir;

// Byte i is 0xA0 + i modulo 256, so the byte read at an address shows which file byte landed
// there, e.g. 0xAF at load + 0xF.
std::vector<std::uint8_t> Text(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    return bytes;
}

class PsxExe : public ::testing::Test {
protected:
    TTempDir Dir;
    TMessageRecorder Recorder;
    std::shared_ptr<TAcFilePSE> Image = std::make_shared<TAcFilePSE>();
};

// The range ends on load + size = 0x80010020 inclusive. That byte comes from the file because the
// file holds 0x40 bytes of text, so it reads text[0x20] = 0xC0; 0x80010021 is outside and reads 0.
TEST_F(PsxExe, RangeComesFromTheHeaderAndTextFollowsIt) {
    const auto text = Text(0x40);
    Image->LoadFromFile(Dir.Write("a.exe", MakePsxExe(0x80010000, 0x20, text, 0x80010008)));
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->TextAddress, 0x80010000u);
    EXPECT_EQ(Image->TextSize, 0x20u);
    EXPECT_EQ(Image->BaseAddress, 0x80010000u);
    EXPECT_EQ(Image->LowAddress, 0x80010000u);
    EXPECT_EQ(Image->HighAddress, 0x80010020u);
    EXPECT_EQ(Image->ReadByte(0x80010000), text[0]);
    EXPECT_EQ(Image->ReadByte(0x80010020), text[0x20]); // the file goes on past the size
    EXPECT_EQ(Image->ReadByte(0x80010021), 0);          // out of range
    EXPECT_EQ(Image->HeaderLong(0x18), 0x80010000u);
}

// Only 0x10 text bytes back a size of 0x20, so load + 0x10 through the range's end are in range
// but read 0.
TEST_F(PsxExe, EndOfRangePastTheFileReadsZero) {
    Image->LoadFromFile(Dir.Write("a.exe", MakePsxExe(0x80010000, 0x20, Text(0x10))));
    EXPECT_EQ(Image->ReadByte(0x8001000F), 0xAF);
    EXPECT_EQ(Image->ReadByte(0x80010010), 0);
    EXPECT_EQ(Image->ReadByte(0x80010020), 0);
}

// The loop stops at HighAddress + 1 with != so the inclusive last address is read too, 0x101
// addresses in all.
TEST_F(PsxExe, FileOfExactlyTheHeaderReadsZerosEverywhere) {
    Image->LoadFromFile(Dir.Write("h.exe", MakePsxExe(0x80010000, 0x100, {})));
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->HighAddress, 0x80010100u);
    for (std::uint32_t a = Image->LowAddress; a != Image->HighAddress + 1; ++a)
        ASSERT_EQ(Image->ReadByte(a), 0) << std::hex << a;
}

// Eight bytes hold none of the header's words, so the range reads as 0 to 0. The load still
// succeeds and still adds the ten symbols.
TEST_F(PsxExe, FileShorterThanTheHeaderGivesTheRangeZeroToZero) {
    Image->LoadFromFile(Dir.Write("short.exe", std::string("PS-X EXE")));
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->LowAddress, 0u);
    EXPECT_EQ(Image->HighAddress, 0u);
    EXPECT_EQ(Image->Symbols.Count(), 10);
}

// The seven words from 0x30 on get 0x11110000 + offset, so every symbol's address differs. pc0
// comes from the fourth MakePsxExe argument and t_size from the given size 0x800.
TEST_F(PsxExe, TenHeaderSymbolsInOrderWithTheHeadersValues) {
    auto bytes = MakePsxExe(0x80010000, 0x800, Text(0x800), 0x80012345);
    const std::uint32_t offsets[] = {0x10, 0x18, 0x1C, 0x30, 0x34, 0x38, 0x3C, 0x40, 0x44, 0x48};
    for (std::uint32_t offset : {0x30u, 0x34u, 0x38u, 0x3Cu, 0x40u, 0x44u, 0x48u})
        PutLong(bytes, offset, 0x11110000u + offset);
    Image->LoadFromFile(Dir.Write("a.exe", bytes));
    const char* names[] = {"pc0",     "t_addr",  "t_size",  "s_addr",  "s_size",
                           "SavedSP", "SavedFP", "SavedGP", "SavedRA", "SavedS0"};
    const char* descriptions[] = {"Program Counter",   "Text Segment Load Address",
                                  "Text Segment Size", "Stack Address",
                                  "Stack Size",        "EXEC Call SP",
                                  "EXEC Call FP",      "EXEC Call GP",
                                  "EXEC Call RA",      "EXEC Call S0"};
    ASSERT_EQ(Image->Symbols.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        const TSymbolRec& symbol = Image->Symbols.Items(i);
        EXPECT_EQ(symbol.Name, names[i]);
        EXPECT_EQ(symbol.Description, descriptions[i]);
        EXPECT_EQ(symbol.Address, Image->HeaderLong(offsets[i])) << names[i];
    }
    EXPECT_EQ(Image->Symbols.Items(0).Address, 0x80012345u);
    EXPECT_EQ(Image->Symbols.Items(2).Address, 0x800u);
}

// Load rereads the remembered path. The second load's ten symbols are added to the first ten, not
// put in their place, while range and base follow the new header.
TEST_F(PsxExe, EveryLoadAppendsTheSymbolsAndTheLatestWins) {
    const std::string path =
        Dir.Write("a.exe", MakePsxExe(0x80010000, 0x100, Text(0x100), 0x80010040));
    Image->LoadFromFile(path);
    Dir.Write("a.exe", MakePsxExe(0x80020000, 0x100, Text(0x100), 0x80010040));
    Image->Load();
    EXPECT_EQ(Image->Symbols.Count(), 20);
    EXPECT_EQ(Image->Symbols.SymbolName(0x80010040), "pc0");
    EXPECT_EQ(Image->LowAddress, 0x80020000u);
    EXPECT_EQ(Image->BaseAddress, 0x80020000u);
    EXPECT_EQ(Image->Symbols.FindSymbol(0x80020000)->Name, "t_addr");
}

// No magic is needed: t_addr 0x1000 and t_size 0x20 give 0x1000..0x1020, and byte 2048 of the file
// is the first text byte.
TEST_F(PsxExe, AnyFileLoadsWithBoundsFromItsBytes) {
    std::vector<std::uint8_t> bytes(3000, 0);
    PutLong(bytes, 0x18, 0x1000);
    PutLong(bytes, 0x1C, 0x20);
    bytes[2048] = 0x99;
    Image->LoadFromFile(Dir.Write("not-an-exe.bin", bytes));
    EXPECT_EQ(Image->LowAddress, 0x1000u);
    EXPECT_EQ(Image->HighAddress, 0x1020u);
    EXPECT_EQ(Image->ReadByte(0x1000), 0x99);
}

// Sizes up to 8 MiB are taken, but only DataAreaSize bytes are held. For 0xFFFFFF00 + 0x300000 the
// 32-bit sum wraps to 0x002FFF00, below the load address.
TEST_F(PsxExe, SizePastTheDataAreaReadsZerosAndTakesNoWrites) {
    struct Case {
        std::uint32_t Load, Size;
    };
    const Case cases[] = {
        {0x80000000, 0x00800000}, // the largest a header may give, far past the data area
        {0x80000000, 0x00400000},
        {0xFFFFFF00, 0x00300000}, // the end wraps past 0xFFFFFFFF
    };
    for (const Case& c : cases) {
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(Dir.Write("big.exe", MakePsxExe(c.Load, c.Size, Text(0x10))));
        EXPECT_EQ(image->HighAddress, c.Load + c.Size);
        // Each of these addresses, including load - 1 just below the start, must read 0 after a
        // write and carry no mark.
        const std::uint32_t beyond[] = {c.Load + DataAreaSize, c.Load + DataAreaSize + 1,
                                        c.Load + 0x00300000 - 1, c.Load - 1};
        for (std::uint32_t address : beyond) {
            image->WriteByte(address, 0x5A);
            EXPECT_EQ(image->ReadByte(address), 0) << std::hex << c.Load << " " << address;
            EXPECT_FALSE(image->IsModified(address)) << std::hex << address;
        }
        // The start of the text still reads where the range holds it.
        if (!image->OutOfRange(c.Load)) {
            EXPECT_EQ(image->ReadByte(c.Load), 0xA0);
        }
    }
}

// A header that gives a text larger than any console's memory (8 MiB) names no program: the
// load fails with the reason and changes nothing, as for a file too large.
TEST_F(PsxExe, TextSizesAboveEightMiBAreRefused) {
    struct Case {
        std::uint32_t Load, Size;
    };
    const Case cases[] = {
        {0x80010000, 0xC0000000}, {0x80010000, 0x80000004}, {0x80010000, 0xFFFFFFF0},
        {0x00000000, 0xFFFFFFFC}, {0x80010000, 0x80000000}, {0x80010000, 0x00800001},
    };
    // Each case first loads a good 0x10-byte image at 0x80020000, then the refused file. Range,
    // bytes and the ten symbols stay those of the first load. 0x00800001 is one past 8 MiB, which
    // the test above accepts.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.Load << " " << c.Size);
        auto image = std::make_shared<TAcFilePSE>();
        image->LoadFromFile(Dir.Write("huge.exe", MakePsxExe(0x80020000, 0x10, Text(0x10))));
        ASSERT_FALSE(image->Failed);
        // Cleared so that only the refusal is compared, not messages from the first load.
        Recorder.Messages.clear();
        image->LoadFromFile(Dir.Write("claims.exe", MakePsxExe(c.Load, c.Size, Text(0x800))));
        EXPECT_TRUE(image->Failed);
        EXPECT_EQ(Recorder.Messages, std::vector<std::string>{PsxTextSizeRefusal(c.Size)});
        EXPECT_EQ(image->LowAddress, 0x80020000u);
        EXPECT_EQ(image->HighAddress, 0x80020010u);
        EXPECT_EQ(image->ReadByte(0x80020000), 0xA0);
        EXPECT_EQ(image->Symbols.Count(), 10);
    }
    // The size appears as eight upper-case hex digits.
    EXPECT_EQ(PsxTextSizeRefusal(0xC0000000),
              "The PS-X EXE header gives a text segment of 0xC0000000 bytes (header offset "
              "0x1C), more than a console's largest memory (8 MiB).");
}

// A file without the "PS-X EXE" magic loads all the same, with a word that it has none.
TEST_F(PsxExe, AFileWithoutTheMagicLoadsWithAWarning) {
    std::vector<std::uint8_t> bytes = MakePsxExe(0x80010000, 0x10, Text(0x10));
    Image->LoadFromFile(Dir.Write("game.exe", bytes));
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_TRUE(Image->HasPsxMagic);
    // Index 3 is the 'X' of "PS-X EXE"; lower-casing it removes the magic, yet the range still
    // comes from the header.
    bytes[3] = 'x';
    Image->LoadFromFile(Dir.Write("other.exe", bytes));
    EXPECT_FALSE(Image->Failed);
    EXPECT_FALSE(Image->HasPsxMagic);
    EXPECT_EQ(Recorder.Messages, std::vector<std::string>{PsxNoHeaderWarning});
    EXPECT_EQ(Image->HighAddress, 0x80010010u);
}

TEST_F(PsxExe, TooLargeFileFailsWithoutChangingAnything) {
    // Header plus 2,000,000 text bytes is past the 2,000,000-byte file limit. The image keeps a
    // new image's state: LowAddress 0x80000000 and no symbols.
    Image->LoadFromFile(Dir.Write("huge.exe", MakePsxExe(0x80010000, 0x10, Text(2'000'000))));
    EXPECT_EQ(Recorder.Messages, std::vector<std::string>{"File Too Large."});
    EXPECT_TRUE(Image->Failed);
    EXPECT_EQ(Image->LowAddress, 0x80000000u);
    EXPECT_EQ(Image->Symbols.Count(), 0);
}

} // namespace
} // namespace kelpo
