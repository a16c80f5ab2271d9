// ELF images: a real program linked by the mipsel binutils, segments with gaps and zero-filled
// tails that have no place in the file, edits there refused by Save As and the IPS patch,
// and a table of hostile files each refused with a message that says what is wrong.

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/runtime/FileIO.h"
#include "formats/elfimage/AcElf.h"
#include "image/edits/CheatCodes.h"
#include "image/edits/IpsPatch.h"
#include "image/edits/SaveAs.h"
#include "image/kinds/EditAction.h"
#include "image/kinds/FileKind.h"
#include "support/ElfFiles.h"
#include "support/IpsApplier.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using kelpo::testing::Counting;

using testing::BuildElf;
using testing::TMessageRecorder;
using testing::TTempDir;

std::vector<std::uint8_t> Fixture() {
    const std::string text = testing::ReadFile(KELPO_SYMBOL_FIXTURES "/program.elf");
    return {text.begin(), text.end()};
}

// Each test gets a temporary directory, a recorder of the messages the image reports, and a new
// image.
class ElfImage : public ::testing::Test {
protected:
    TTempDir Dir;
    TMessageRecorder Recorder;
    std::shared_ptr<TAcElf> Image = std::make_shared<TAcElf>();
};

TEST_F(ElfImage, ARealProgramLoadsWithItsEntryAndItsNames) {
    const std::vector<std::uint8_t> file = Fixture();
    Image->LoadFromFile(Dir.Write("program.elf", file));
    ASSERT_FALSE(Image->Failed);
    EXPECT_TRUE(Recorder.Messages.empty());
    // .text and .data from the file, then 64 bytes of .bss.
    EXPECT_EQ(Image->LowAddress, 0x80010000u);
    EXPECT_EQ(Image->HighAddress, 0x8001008Fu);
    // The first 0x50 bytes map one to one onto file offsets from 0x80, as the two segments lie
    // back to back in the file.
    for (std::uint32_t i = 0; i < 0x50; ++i) {
        ASSERT_EQ(Image->ReadByte(0x80010000 + i), file[0x80 + i]) << i;
        ASSERT_EQ(Image->FileOffset(0x80010000 + i), std::optional<std::uint64_t>(0x80 + i));
    }
    // The rest, up to HighAddress, is .bss: it reads 0 and has no file offset where an edit could
    // be saved.
    for (std::uint32_t a = 0x80010050; a <= 0x8001008F; ++a) {
        ASSERT_EQ(Image->ReadByte(a), 0) << std::hex << a;
        ASSERT_FALSE(Image->FileOffset(a)) << std::hex << a;
    }
    EXPECT_EQ(Image->ReadByte(0x80010090), 0);
    EXPECT_FALSE(Image->FileOffset(0x8000FFFF));

    // The entry point as pc0; the symbol table's names outrank it.
    const TSymbolRec* pc0 = Image->Symbols.FindName("pc0");
    ASSERT_TRUE(pc0);
    EXPECT_EQ(pc0->Address, 0x80010000u);
    EXPECT_EQ(Image->Symbols.EffectiveName(0x80010000), "main");
    const TSymbolRec* score = Image->Symbols.FindName("score");
    ASSERT_TRUE(score);
    // Names from the file's symbol table are ranked Imported.
    EXPECT_EQ(score->Rank, TSymbolRank::Imported);
    EXPECT_EQ(Image->Symbols.FindName("frame_buffer")->Address, 0x80010050u);
    EXPECT_TRUE(Image->SymbolImport.Imported);
    EXPECT_EQ(Image->SymbolImport.Skipped, 0u);
    EXPECT_TRUE(Image->FileBytes == file);
}

TEST_F(ElfImage, GapsAndZeroFilledTailsReadZeroAndHaveNoPlaceInTheFile) {
    // 16 bytes at 80010000, a gap, then 8 bytes from the file and 24 more in memory.
    const testing::TElfBuild built = BuildElf(
        0x80010004, {{0x80010000, Counting(16, 0x40), 0}, {0x80010100, Counting(8, 0x60), 0x20}},
        {{"start", 0x80010004, 8}, {"table", 0x80010100, 0x20, false}});
    Image->LoadFromFile(Dir.Write("game.elf", built.Bytes));
    ASSERT_FALSE(Image->Failed);
    EXPECT_EQ(Image->LowAddress, 0x80010000u);
    // HighAddress is 0x80010100 + 0x20 - 1; from 0x80010010 to 0x800100FF lies a gap with no
    // segment.
    EXPECT_EQ(Image->HighAddress, 0x8001011Fu);
    EXPECT_EQ(Image->ReadByte(0x8001000F), 0x4F);
    EXPECT_EQ(Image->ReadByte(0x80010010), 0);
    EXPECT_EQ(Image->ReadByte(0x80010107), 0x67);
    EXPECT_EQ(Image->ReadByte(0x80010108), 0);
    // File offsets follow the segment's own offset: 0x80010101 is one byte into the second
    // segment.
    EXPECT_EQ(Image->FileOffset(0x80010101),
              std::optional<std::uint64_t>(built.SegmentOffsets[1] + 1));
    EXPECT_FALSE(Image->FileOffset(0x80010080));
    EXPECT_FALSE(Image->FileOffset(0x80010108));
    EXPECT_EQ(Image->Symbols.EffectiveName(0x80010004), "start");

    // An edit in the file's bytes saves at its offset, and the patch says the same.
    const std::uint8_t word[] = {0xDE, 0xAD};
    // Two bytes inside the second segment's file bytes, at its offsets 2 and 3.
    EditBytes(*Image, 0x80010102, word);
    const TFileContents saved = BuildSavedFile(*Image);
    ASSERT_EQ(saved.Problem, "");
    std::vector<std::uint8_t> expected = built.Bytes;
    expected[built.SegmentOffsets[1] + 2] = 0xDE;
    expected[built.SegmentOffsets[1] + 3] = 0xAD;
    EXPECT_EQ(saved.Bytes, expected);
    // Applying the IPS patch to the unedited file must give the same bytes as Save As.
    const TFileContents patch = BuildIpsPatch(*Image);
    ASSERT_EQ(patch.Problem, "");
    EXPECT_EQ(testing::ApplyIps(built.Bytes, patch.Bytes).File, expected);

    // An edit in the gap or in the zero-filled tail: Save As and the patch refuse, naming it.
    const struct {
        std::uint32_t Address;
        const char* Problem;
    } homeless[] = {
        {0x80010080, "The edited byte at 80010080 has no place in the file."},
        {0x8001011F, "The edited byte at 8001011F has no place in the file."},
    };
    // For each address outside the file's bytes, the edit reads back, but Save As and the IPS
    // patch fail with the message. No target file is created, yet cheat codes still build. Undo
    // then removes the edit so the next case starts clean.
    for (const auto& h : homeless) {
        SCOPED_TRACE(h.Problem);
        const std::uint8_t value[] = {0x77};
        EditBytes(*Image, h.Address, value);
        EXPECT_EQ(Image->ReadByte(h.Address), 0x77);
        EXPECT_EQ(BuildSavedFile(*Image).Problem, h.Problem);
        EXPECT_EQ(BuildIpsPatch(*Image).Problem, h.Problem);
        const std::string target = (Dir.Path() / "saved.elf").string();
        EXPECT_EQ(SaveImageAs(*Image, target).Problem, h.Problem);
        EXPECT_FALSE(std::filesystem::exists(target));
        // Cheat codes write memory, not the file: they can be exact.
        const TFileContents codes = BuildCheatCodes(*Image);
        EXPECT_EQ(codes.Problem, "");
        ASSERT_TRUE(Image->Undo());
    }
    // With both homeless edits undone only the saveable one is left, and saving succeeds again.
    EXPECT_EQ(BuildSavedFile(*Image).Problem, "");
}

TEST_F(ElfImage, ARangeOfExactly8MiBLoads) {
    // The segments span 0x80000000 to 0x807FFFFF, exactly 0x800000 bytes; one byte more is refused
    // in the hostile table below.
    const testing::TElfBuild built =
        BuildElf(0x80000000, {{0x80000000, {1, 2, 3, 4}, 0}, {0x807FFFFC, {5, 6, 7, 8}, 0}});
    Image->LoadFromFile(Dir.Write("wide.elf", built.Bytes));
    ASSERT_FALSE(Image->Failed);
    EXPECT_EQ(Image->HighAddress, 0x807FFFFFu);
    EXPECT_EQ(Image->ReadByte(0x807FFFFF), 8);
    EXPECT_EQ(Image->ReadByte(0x80400000), 0);
    // A write at the very last address still counts as an edit.
    Image->WriteByte(0x807FFFFF, 9);
    EXPECT_TRUE(Image->IsModified(0x807FFFFF));
}

// Every hostile file is refused whole: a message that says what and where, Failed set and
// nothing of the file in the image.
TEST_F(ElfImage, HostileFilesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good =
        BuildElf(0x80010000, {{0x80010000, Counting(32, 1), 0}}).Bytes;
    // BuildElf puts the first program header right after the 52-byte ELF header, as the offset
    // 0x00000034 in the messages shows.
    const std::size_t program = sizeof(Elf32_Ehdr);
    const auto damaged = [&](std::size_t at, int size, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        testing::PutLittle(bytes, at, size, value);
        return bytes;
    };
    // Dropping the last 5 bytes leaves segment 0, 0x20 bytes at offset 0x60, running past the end.
    const std::vector<std::uint8_t> cut(good.begin(), good.end() - 5);
    // 30 bytes hold the magic but not the whole 52-byte header.
    const std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 30);
    // A span counts from the lowest to the highest address inclusive: 0x80000000 to 0x80800000 is
    // 0x00800001 bytes, one over 8 MiB. A p_memsz of 0x01000000 at program + 20 passes it alone.
    // 0xFFFFFFF0 with 0x20 bytes of memory wraps past the top address.
    const struct {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        // Overlap is judged by memory size: one file byte with 0x11 of memory at 0x80010000
        // reaches 0x80010010. The message names the lower address first, whatever the order in the
        // file.
        std::string Message;
    } cases[] = {
        {"empty", {}, "Cant load ELF file: not an ELF file."},
        {"not ELF",
         {'P', 'S', '-', 'X', ' ', 'E', 'X', 'E'},
         "Cant load ELF file: not an ELF file."},
        {"header cut off", headerOnly,
         "Cant load ELF file: the ELF header is cut off after 30 bytes."},
        {"64-bit", damaged(EI_CLASS, 1, ELFCLASS64), "Cant load ELF file: not a 32-bit ELF file."},
        {"big-endian", damaged(EI_DATA, 1, ELFDATA2MSB),
         "Cant load ELF file: not a little-endian ELF file."},
        {"x86", damaged(18, 2, EM_386), "Cant load ELF file: not a MIPS ELF file (machine 3)."},
        {"segment cut off", cut,
         "Cant load ELF file: segment 0 runs past the end of the file (offset 0x00000060, "
         "0x00000020 bytes)."},
        {"huge program header count", damaged(44, 2, 0xFFFE),
         "Cant load ELF file: program headers at offset 0x00000034 run past the end of the file."},
        {"no loadable segment", BuildElf(0x80010000, {}).Bytes,
         "Cant load ELF file: it has no loadable segment."},
        {"only empty segments", BuildElf(0, {{0x80010000, {}, 0}}).Bytes,
         "Cant load ELF file: it has no loadable segment."},
        {"overlapping", BuildElf(0, {{0x80010000, Counting(32, 1), 0}, {0x80010010, {1}, 0}}).Bytes,
         "Cant load ELF file: the loadable segments at 0x80010000 and 0x80010010 overlap."},
        {"overlapping in memory only",
         BuildElf(0, {{0x80010010, {1}, 0}, {0x80010000, {1}, 0x11}}).Bytes,
         "Cant load ELF file: the loadable segments at 0x80010000 and 0x80010010 overlap."},
        {"more than 8 MiB", BuildElf(0, {{0x80000000, {1}, 0}, {0x80800000, {2}, 0}}).Bytes,
         "Cant load ELF file: its loadable segments span 0x00800001 bytes from 0x80000000, more "
         "than 8 MiB."},
        {"huge memory size", damaged(program + 20, 4, 0x01000000),
         "Cant load ELF file: its loadable segments span 0x01000000 bytes from 0x80010000, more "
         "than 8 MiB."},
        {"past FFFFFFFF", BuildElf(0, {{0xFFFFFFF0, {1}, 0x20}}).Bytes,
         "Cant load ELF file: the loadable segment at 0xFFFFFFF0 runs past address 0xFFFFFFFF."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Recorder.Messages.clear();
        // A new image per case, so no earlier refusal carries over.
        auto image = std::make_shared<TAcElf>();
        image->LoadFromFile(Dir.Write("hostile.elf", c.Bytes));
        EXPECT_EQ(Recorder.Messages, std::vector<std::string>{c.Message});
        EXPECT_TRUE(image->Failed);
        // A refused image falls back to the range 0x80000000 to 0x80022000 with no symbols and no
        // file bytes. It reads 0, and a write leaves no mark of an edit.
        EXPECT_EQ(image->LowAddress, 0x80000000u);
        EXPECT_EQ(image->HighAddress, 0x80022000u);
        EXPECT_EQ(image->Symbols.Count(), 0);
        EXPECT_TRUE(image->FileBytes.empty());
        EXPECT_EQ(image->ReadByte(0x80010000), 0);
        image->WriteByte(0x80010000, 1);
        EXPECT_FALSE(image->IsModified(0x80010000));
    }
}

TEST_F(ElfImage, AFileOver64MiBIsTooLarge) {
    const std::string path = Dir.Write("huge.elf", Fixture());
    // MaxElfFileSize + 1 bytes is refused by size alone, with a message of its own rather than a
    // parse problem.
    std::filesystem::resize_file(path, MaxElfFileSize + 1); // sparse: nothing is written
    Image->LoadFromFile(path);
    EXPECT_EQ(Recorder.Messages, std::vector<std::string>{"File Too Large."});
    EXPECT_TRUE(Image->Failed);
}

// Paths that cannot be read as files throw EInOutError with the runtime's text instead of
// reporting a message, and the image is not marked Failed.
TEST_F(ElfImage, ThingsThatAreNotFilesRaiseTheRuntimesError) {
    const std::string fifo = (Dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string Path;
        std::string Text;
    } cases[] = {
        {fifo, "File access denied"},
        {Dir.Path().string(), "File access denied"},
        {(Dir.Path() / "missing.elf").string(), "File not found"},
    };
    for (const auto& c : cases) {
        auto image = std::make_shared<TAcElf>();
        try {
            image->LoadFromFile(c.Path);
            ADD_FAILURE() << c.Path << " loaded";
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()), c.Text);
        }
        EXPECT_FALSE(image->Failed);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Read Again follows the file: a new layout clears the old bytes; a file that has turned
// hostile is refused and the last load stays, edits and history with it.
TEST_F(ElfImage, ReadAgainFollowsTheFileOrKeepsTheLastLoad) {
    // One 64-byte segment, loaded and then edited at 0x80010008 so there is undo history to keep
    // or lose.
    const std::string path =
        Dir.Write("game.elf", BuildElf(0, {{0x80010000, Counting(64, 1), 0}}).Bytes);
    Image->LoadFromFile(path);
    const std::uint8_t edit[] = {0xEE};
    EditBytes(*Image, 0x80010008, edit);

    // Just the magic: the file has turned hostile, so Load refuses it and keeps the earlier bytes,
    // span, edit and history.
    Dir.Write("game.elf", std::vector<std::uint8_t>{0x7F, 'E', 'L', 'F'});
    Image->Load();
    EXPECT_TRUE(Image->Failed);
    EXPECT_EQ(Image->ReadByte(0x80010008), 0xEE);
    EXPECT_EQ(Image->HighAddress, 0x8001003Fu);
    ASSERT_TRUE(Image->CanUndo());

    // A valid new layout: 4 bytes at 0x80010000, and one file byte with 0x40 of memory at
    // 0x80010020, so HighAddress becomes 0x8001005F.
    Dir.Write("game.elf",
              BuildElf(0, {{0x80010000, Counting(4, 0x90), 0}, {0x80010020, {0xAB}, 0x40}}).Bytes);
    Image->Load();
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->HighAddress, 0x8001005Fu);
    EXPECT_EQ(Image->ReadByte(0x80010003), 0x93);
    EXPECT_EQ(Image->ReadByte(0x80010008), 0); // a gap now, whatever was there before
    EXPECT_EQ(Image->ReadByte(0x80010020), 0xAB);
    // A successful reload drops the undo history along with the old edit.
    EXPECT_FALSE(Image->CanUndo());
    EXPECT_FALSE(Image->FileOffset(0x80010008));
}

// Kind detection does not depend on the size: a copy padded to 2,097,152 bytes is still found to
// be ELF.
TEST_F(ElfImage, ElfFilesAreKnownByTheirMagic) {
    EXPECT_EQ(DetectFileKind(Dir.Write("program.elf", Fixture())), TFileKind::Elf);
    std::vector<std::uint8_t> dumpSized = Fixture();
    dumpSized.resize(2'097'152);
    EXPECT_EQ(DetectFileKind(Dir.Write("big.elf", dumpSized)), TFileKind::Elf);
}

} // namespace
} // namespace kelpo
