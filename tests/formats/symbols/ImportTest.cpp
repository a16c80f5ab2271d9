// Symbol files applied to an image: where each name says it came from, which name wins,
// what the user is told, and files that are damaged or are not files at all.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SymbolTestFiles.h"
#include "formats/symbols/Import.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/EffectiveNames.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::FixtureBytes;
using testing::FixturePath;
using testing::MakePsxExe;
using testing::TMndBuilder;
using testing::TTempDir;
using namespace std::string_literals;

// Base is both where the generated executable's text sits and its entry point.
constexpr std::uint32_t Base = 0x80010000;

class Import : public ::testing::Test {
protected:
    // The 0x100 text bytes are i * 7, cut to a byte, and are loaded as an executable at Base.
    // Writing 0xEE at Base + 3 leaves one modified byte, so Bytes() can show that an import
    // changes neither values nor modified flags.
    void SetUp() override {
        std::vector<std::uint8_t> text(0x100);
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<std::uint8_t>(i * 7);
        Image->LoadFromFile(Dir.Write("game.exe", MakePsxExe(Base, 0x100, text, Base)));
        ASSERT_FALSE(Image->Failed);
        Image->WriteByte(Base + 3, 0xEE);
    }
    // Every byte and modified flag of the image and its surroundings.
    std::string Bytes() const {
        std::string bytes;
        // Eight bytes on each side of the 0x100-byte text are included, so addresses outside the
        // image are compared too. The loop stops exactly at Base + 0x108.
        for (std::uint32_t a = Base - 8; a != Base + 0x108; ++a)
            bytes += std::to_string(Image->ReadByte(a)) + (Image->IsModified(a) ? "m " : " ");
        return bytes;
    }
    std::string DescriptionAt(std::uint32_t address) const {
        const TSymbolRec* record = Image->Symbols.FindEffective(address);
        // FindEffective may give null, which is shown as "(none)".
        return record ? record->Description : "(none)";
    }
    TTempDir Dir;
    testing::TMessageRecorder Recorder;
    std::shared_ptr<TAcFilePSE> Image = std::make_shared<TAcFilePSE>();
};

// All five files are imported one after another into the same image. The description is
// "file:line", then the size in eight hex digits where known, then the type. ELF names have no
// line, so theirs read "file: ELF".
TEST_F(Import, NamesSayWhereTheyCameFromAndOutrankTheHeaderNames) {
    const struct {
        const char* File;
        std::size_t Names;
        std::uint32_t Address;
        const char* Name;
        const char* Description;
        std::uint32_t Size; // kept with the name, 0 when the file gives none
    } cases[] = {
        {"game.sym", 5, 0x8001001C, "add_score", "game.sym:4, size 0x0000001C", 0x1C},
        {"game.map", 4, 0x80010050, "frame_buffer", "game.map:10", 0},
        {"symbol_addrs.txt", 4, 0x80010000, "main", "symbol_addrs.txt:2, size 0x0000001C, func",
         0x1C},
        {"program.nm", 6, 0x80010024, "loop_top", "program.nm:3", 0},
        {"program.elf", 6, 0x80010044, "title", "program.elf: ELF, size 0x00000008", 8},
    };
    const std::string before = Bytes();
    // A running total: each imported name must add exactly one record, with no record replaced.
    std::int32_t records = Image->Symbols.Count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const TImportOutcome outcome = ImportSymbolFile(*Image, FixturePath(c.File));
        EXPECT_TRUE(outcome.Imported) << outcome.Message;
        EXPECT_EQ(outcome.Names, c.Names);
        EXPECT_EQ(outcome.Skipped, 0u);
        records += static_cast<std::int32_t>(c.Names);
        EXPECT_EQ(Image->Symbols.Count(), records);
        EXPECT_EQ(EffectiveName(*Image, c.Address), c.Name);
        EXPECT_EQ(DescriptionAt(c.Address), c.Description);
        ASSERT_NE(Image->Symbols.FindEffective(c.Address), nullptr);
        EXPECT_EQ(Image->Symbols.FindEffective(c.Address)->Size, c.Size);
        // The entry point's header names "pc0" and "t_addr" give way to "main".
        EXPECT_EQ(EffectiveName(*Image, Base), "main");
    }
    // After all five imports, every byte and modified flag is unchanged, no user name is dirty,
    // and the Recorder has no messages.
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Image->UserNames.Dirty());
    EXPECT_TRUE(Recorder.Messages.empty());
}

// The later file names Base "entry" over the map's "main". Load() reads the image again; the
// imported names survive it, and SymbolName shows that the header name "t_addr" is back beneath
// them.
TEST_F(Import, ALaterFileWinsAndReadAgainKeepsEverything) {
    ASSERT_TRUE(ImportSymbolFile(*Image, FixturePath("game.map")).Imported);
    const std::string later = Dir.Write("later.sym", std::string("80010000 entry\n"));
    ASSERT_TRUE(ImportSymbolFile(*Image, later).Imported);
    EXPECT_EQ(EffectiveName(*Image, Base), "entry");
    Image->Load();
    EXPECT_EQ(EffectiveName(*Image, Base), "entry");
    EXPECT_EQ(EffectiveName(*Image, 0x8001001C), "add_score");
    EXPECT_EQ(Image->Symbols.SymbolName(Base), "t_addr"); // the header names came again
}

TEST_F(Import, TheUsersOwnNamesAndCommentsComeBackAsTheirsWithoutMakingTheImageDirty) {
    // The file has CR LF line ends. Only "boot" falls between the markers, so only it becomes a
    // user name, while "third" after ";@imported" is an ordinary imported name.
    const std::string file = Dir.Write("mine.sym", std::string(";@kelpo: the user's own\r\n"
                                                               "80010000 boot\r\n"
                                                               ";@80010004 second word\r\n"
                                                               ";@imported\r\n"
                                                               "80010008 third\r\n"));
    const TImportOutcome outcome = ImportSymbolFile(*Image, file);
    EXPECT_EQ(outcome.Message,
              "mine.sym (address list): 2 names (1 your own) and 1 comment imported.");
    EXPECT_EQ(*Image->UserNames.Name(Base), "boot");
    EXPECT_EQ(Image->UserNames.Name(Base + 8), nullptr);
    EXPECT_EQ(EffectiveName(*Image, Base + 8), "third");
    EXPECT_EQ(CommentAt(*Image, Base + 4), "second word");
    // User names that come from a file leave UserNames clean.
    EXPECT_FALSE(Image->UserNames.Dirty());
    // The user's name holds against every later import.
    ASSERT_TRUE(ImportSymbolFile(*Image, FixturePath("program.elf")).Imported);
    // program.elf names "main" at Base, yet the user's "boot" is still the effective name.
    EXPECT_EQ(EffectiveName(*Image, Base), "boot");
}

TEST_F(Import, TheMessageCountsTheNamesAndShowsTheFirstFiveSkippedLines) {
    std::string text = "80010000 main\n";
    for (int i = 0; i < 7; ++i)
        text += "8001000" + std::to_string(i) + "\n";
    for (int i = 0; i < 7; ++i)
        text += "800100" + std::to_string(i + 10) + " name" + std::to_string(i) + "\n";
    const TImportOutcome outcome = ImportSymbolFile(*Image, Dir.Write("odd.sym", text));
    EXPECT_TRUE(outcome.Imported);
    EXPECT_EQ(outcome.Names, 8u);
    EXPECT_EQ(outcome.Skipped, 7u);
    EXPECT_EQ(outcome.Message, "odd.sym (address list): 8 names imported.\n"
                               "7 lines skipped:\n"
                               "odd.sym:2: no name after the address\n"
                               "odd.sym:3: no name after the address\n"
                               "odd.sym:4: no name after the address\n"
                               "odd.sym:5: no name after the address\n"
                               "odd.sym:6: no name after the address\n"
                               "... and 2 more.");
    // name6 sits at 800100 followed by 6 + 10, that is 80010016, or Base + 0x16.
    EXPECT_EQ(EffectiveName(*Image, Base + 0x16), "name6");
}

TEST_F(Import, FilesThatAreNoSymbolFilesImportNothing) {
    // A FIFO and a directory both give "File access denied". Neither is read as a symbol file.
    const std::string fifo = (Dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(Dir.Path() / "folder");
    const std::vector<std::uint8_t> elf = FixtureBytes("program.elf");
    const std::string huge = (Dir.Path() / "huge.map").string();
    Dir.Write("huge.map", std::string("  Address  Names alphabetically\n"));
    // The file is grown to one byte past MaxSymbolFileSize. Its size alone gives the "larger than
    // 64 MiB" message, though it starts with a valid map header.
    std::filesystem::resize_file(huge, MaxSymbolFileSize + 1);
    const std::string unknown =
        ": nothing imported: not a symbol file of a format Kelpo reads (address lists, linker map "
        "files, symbol_addrs.txt, nm output, ELF and MND files).";
    // The message starts with the path as given. Once the format is known, its name follows in
    // parentheses. An empty file and an executable get the unknown-format text. A cut ELF and an
    // MND file with a record of unknown kind fail as a whole.
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {fifo, ": nothing imported: File access denied."},
        {(Dir.Path() / "folder").string(), ": nothing imported: File access denied."},
        {(Dir.Path() / "missing.sym").string(), ": nothing imported: File not found."},
        {huge, ": nothing imported: larger than 64 MiB."},
        {Dir.Write("empty.sym", std::string()), unknown},
        {Dir.Write("game.exe.sym", MakePsxExe(Base, 0x100, std::vector<std::uint8_t>(0x100, 0x41))),
         unknown},
        {Dir.Write("cut.elf", std::vector<std::uint8_t>(elf.begin(), elf.begin() + 100)),
         " (ELF file): nothing imported: program headers at offset 0x00000034 run past the "
         "end of the file."},
        {Dir.Write("bad.mnd", TMndBuilder().Record(Base, 0x02).Name("main").Record(0, 0x03).Bytes),
         " (MND symbol file): nothing imported: the record of kind 0x03 at offset "
         "0x00000012 "
         "is of no known kind, and records carry no length to skip it."},
    };
    // The record count holds after every case, so nothing is kept from a file that fails. This
    // includes the MND file, whose first record named "main" before the bad one.
    const std::int32_t records = Image->Symbols.Count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const TImportOutcome outcome = ImportSymbolFile(*Image, c.Path);
        EXPECT_FALSE(outcome.Imported);
        EXPECT_EQ(outcome.Names, 0u);
        // Named by the path as given: which file, and where it was looked for.
        EXPECT_EQ(outcome.Message, c.Path + c.Message);
        EXPECT_EQ(Image->Symbols.Count(), records);
    }
}

// Hostile files for every reader: whatever they hold, the import ends with a message, and
// every name it took can be saved and read back.
TEST_F(Import, HostileFilesEndInAMessage) {
    // Each case is imported from bytes into a fresh image, under the display name "hostile".
    const std::vector<std::uint8_t> elf = FixtureBytes("program.elf");
    std::vector<std::uint8_t> hugeSymbols = elf;
    // Raising this byte makes the symbol table size huge, and the case expects nothing to be
    // imported.
    hugeSymbols[0x1E4 + 40 * 4 + 23] = 0x7F; // the high byte of the size of .symtab, section 4
    const std::string name64k(65536, 'q');
    const struct {
        const char* What;
        std::string Text;
        std::vector<std::uint8_t> Bytes;
        bool Imported;
        std::size_t Names;
        std::size_t Skipped;
    } cases[] = {
        {"CR, LF and NUL mixed",
         "80010000 a\r\r\n80010004 b\n\r80010008 c\0\n\08001000C d\n"s,
         {},
         true,
         2,
         2},
        {"lone CRs", "80010000 a\r80010004 b\r80010008 c", {}, true, 3, 0},
        {"a 64 KB name in each format", "80010000 a\n80010004 " + name64k + "\n", {}, true, 1, 1},
        {"a 64 KB nm name", "80010000 T a\n80010004 T " + name64k + "\n", {}, true, 1, 1},
        {"a 64 KB map name",
         "  Address  Names alphabetically\n 80010004 " + name64k + "\n",
         {},
         true,
         0,
         1},
        {"a 64 KB symbol_addrs name", "a = 1;\n" + name64k + " = 2;\n", {}, true, 1, 1},
        {"control bytes",
         "1 a\n2 b\n3 c\n80010004 \x01\x02\x03\n80010008 \x1B[31m\n",
         {},
         true,
         3,
         2},
        {"only control bytes", "\x01\x02\n\x7F\x1B\n\0\0\0\n"s, {}, false, 0, 0},
        {"one line of 1 MB", std::string(1 << 20, '8'), {}, false, 0, 0},
        {"a huge symbol table", {}, hugeSymbols, false, 0, 0},
        {"a huge count of dimensions",
         {},
         TMndBuilder().Record(0, 0x96).U16(0).U16(0).U32(0).U16(0xFFFF).Bytes,
         false,
         0,
         0},
        {"a name length past the end",
         {},
         TMndBuilder().Record(Base, 0x02).U8(200).Bytes,
         false,
         0,
         0},
        {"an ELF file of one byte too few",
         {},
         std::vector<std::uint8_t>(elf.begin(), elf.end() - 1),
         false,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto image = std::make_shared<TAcFilePSE>();
        const std::vector<std::uint8_t> bytes =
            c.Bytes.empty() ? std::vector<std::uint8_t>(c.Text.begin(), c.Text.end()) : c.Bytes;
        // The cases show that a lone CR ends a line, that a 64 KB name is skipped while the other
        // names stay, and that text matching no format fails without any skips.
        const TImportOutcome outcome = ImportSymbols(*image, bytes, "hostile");
        EXPECT_EQ(outcome.Imported, c.Imported) << outcome.Message;
        EXPECT_EQ(outcome.Names, c.Names) << outcome.Message;
        EXPECT_EQ(outcome.Skipped, c.Skipped) << outcome.Message;
        EXPECT_FALSE(outcome.Message.empty());
        // Reasons do not quote the bad line, so the message stays short even when a 64 KB name is
        // skipped.
        EXPECT_LT(outcome.Message.size(), 2000u); // no 64 KB name is repeated to the user
        // Every record the import left in the image must pass NameProblem with an empty result.
        for (std::int32_t i = 0; i < image->Symbols.Count(); ++i)
            EXPECT_EQ(NameProblem(image->Symbols.Items(i).Name), "");
    }
}

} // namespace
} // namespace kelpo
