// The assembly for GNU as rebuilt through its own commands, as a user runs them: the
// compiled corpus at every optimisation level, random bytes, sizes and bases that are no
// multiple of 4 or 16, PS-X EXEs with odd names, the libc code and a RAM dump. Each must
// give the image's bytes again; the corpus also moved by 0x10000, and its code mostly
// instructions with every target a label.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "analysis/gas/GasTable.h"
#include "analysis/gas/GasWriter.h"
#include "analysis/structure/Structure.h"
#include "base/hextext/HexText.h"
#include "formats/elfimage/AcElf.h"
#include "formats/symbols/Import.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcMemory.h"
#include "image/kinds/AcRamDump.h"
#include "r3000/decoder/InstructionWord.h"
#include "support/ElfFiles.h"
#include "support/GasRebuild.h"
#include "support/StructureTruth.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

std::vector<std::string> Programs() {
    return testing::CorpusPrograms(KELPO_STRUCTURE_PROGRAMS);
}

std::string CorpusFile(const std::string& name) {
    return (std::filesystem::path(KELPO_STRUCTURE_CORPUS) / name).string();
}

std::vector<std::uint8_t> SpanBytes(const TAccess& image) {
    const TGasSpan span = GasSpan(image);
    std::vector<std::uint8_t> bytes(span.Size);
    for (std::uint32_t i = 0; i < span.Size; ++i)
        bytes[i] = image.ReadByte(span.First + i);
    return bytes;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Rebuilds the image from its assembly; a failure says where the bytes first differ.
::testing::AssertionResult Rebuilds(const TAccess& image, const std::string& text) {
    const TGasSpan span = GasSpan(image);
    std::string load = "0x";
    load += THexDigits(span.First, 8).View();
    if (Occurrences(text, load) != 1)
        return ::testing::AssertionFailure() << "the load address " << load << " is written "
                                             << Occurrences(text, load) << " times";
    const testing::TRebuild rebuild = testing::RunRebuild(text);
    if (!rebuild.Built()) return ::testing::AssertionFailure() << rebuild.Error.substr(0, 3000);
    if (rebuild.Commands != 3)
        return ::testing::AssertionFailure() << rebuild.Commands << " commands";
    const std::vector<std::uint8_t> expected = SpanBytes(image);
    if (rebuild.Bytes.size() != expected.size())
        return ::testing::AssertionFailure()
               << rebuild.Bytes.size() << " bytes, not " << expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (rebuild.Bytes[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "first difference at " << std::hex << span.First + i;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Rebuilds(const TAccess& image) {
    return Rebuilds(image, GasAssemblyText(image));
}

class GasRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::HaveMipselBinutils()) GTEST_SKIP() << "binutils-mipsel-linux-gnu missing";
    }
};

// A line of the assembly that stands for a word or bytes: "/* ADDRESS */\t..." or, for an
// instruction, "/* ADDRESS WORD */\tmnemonic\toperands".
struct TLine {
    std::uint32_t Address = 0;
    bool Instruction = false;
    std::string Text;
};

std::vector<TLine> LinesOf(const std::string& text) {
    std::vector<TLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("/* ")) continue;
        TLine parsed;
        parsed.Address = static_cast<std::uint32_t>(std::stoul(line.substr(3, 8), nullptr, 16));
        parsed.Instruction = line[12] != '*';
        parsed.Text = line.substr(line.find("*/\t") + 3);
        lines.push_back(parsed);
    }
    return lines;
}

TEST_F(GasRebuild, TheCorpusAtEveryLevel) {
    const auto programs = Programs();
    ASSERT_FALSE(programs.empty());
    for (const std::string& program : programs)
        for (const char* level : testing::CorpusLevels) {
            const std::string name = program + "-" + level;
            SCOPED_TRACE(name);
            TAcFilePSE image;
            image.LoadFromFile(CorpusFile(name + ".exe"));
            ASSERT_FALSE(image.Failed);
            const TProgramStructure structure = AnalyseStructure(image);
            const std::string text = GasAssemblyText(image, &structure);
            // The analysis run by the writer itself gives the same text.
            EXPECT_EQ(GasAssemblyText(image), text);
            EXPECT_TRUE(Rebuilds(image, text));

            // At least 99 % of the words inside functions are instructions, and no branch
            // or jump into the image names its target by a number.
            std::size_t inFunctions = 0, instructions = 0;
            for (const TLine& line : LinesOf(text)) {
                if (structure.KindOf(line.Address) != TWordKind::Code) continue;
                ++inFunctions;
                if (!line.Instruction) continue;
                ++instructions;
                const bool numeric =
                    line.Text.find(". + 4") != std::string::npos ||
                    ((line.Text.starts_with("j\t") || line.Text.starts_with("jal\t")) &&
                     line.Text.find("0x") != std::string::npos);
                EXPECT_FALSE(numeric) << std::hex << line.Address << ": " << line.Text;
            }
            EXPECT_GT(inFunctions, 200u);
            EXPECT_GE(instructions * 100, inFunctions * 99)
                << instructions << " of " << inFunctions;
        }
}

// Assembled 0x10000 higher, a word changes only where it holds an address inside the
// image, and then by exactly 0x10000: J and JAL targets, %hi halves, .word of a label.
TEST_F(GasRebuild, TheCorpusMovesBy0x10000) {
    constexpr std::uint32_t Move = 0x10000;
    std::size_t moved = 0;
    for (const std::string& program : Programs())
        for (const char* level : testing::CorpusLevels) {
            const std::string name = program + "-" + level;
            SCOPED_TRACE(name);
            TAcFilePSE image;
            image.LoadFromFile(CorpusFile(name + ".exe"));
            ASSERT_FALSE(image.Failed);
            const TGasSpan span = GasSpan(image);
            const std::string text = GasAssemblyText(image);
            const testing::TRebuild rebuild =
                testing::RunRebuild(testing::MovedTo(text, span.First + Move));
            ASSERT_TRUE(rebuild.Built()) << rebuild.Error;
            const std::vector<std::uint8_t> before = SpanBytes(image);
            ASSERT_EQ(rebuild.Bytes.size(), before.size());
            const auto inside = [&](std::uint32_t address) {
                return address - span.First < span.Size;
            };
            for (std::uint32_t i = 0; i + 4 <= before.size(); i += 4) {
                const std::uint32_t old = before[i] | before[i + 1] << 8 | before[i + 2] << 16 |
                                          static_cast<std::uint32_t>(before[i + 3]) << 24;
                const std::uint32_t now = rebuild.Bytes[i] | rebuild.Bytes[i + 1] << 8 |
                                          rebuild.Bytes[i + 2] << 16 |
                                          static_cast<std::uint32_t>(rebuild.Bytes[i + 3]) << 24;
                if (old == now) continue;
                ++moved;
                const std::uint32_t address = span.First + i;
                const TInstructionWord w{old};
                const bool jump =
                    (w.Opcode() == 2 || w.Opcode() == 3) && inside(w.JumpTarget(address)) &&
                    now == ((old & 0xFC000000U) | ((old + (Move >> 2)) & 0x03FFFFFFU));
                const bool high = w.Opcode() == 15 &&
                                  now == ((old & 0xFFFF0000U) | ((old + (Move >> 16)) & 0xFFFFU));
                const bool pointer = inside(old) && now == old + Move;
                EXPECT_TRUE(jump || high || pointer)
                    << std::hex << address << ": " << old << " became " << now;
            }
        }
    EXPECT_GT(moved, 1000u);
}

TEST_F(GasRebuild, RandomBytesAsARawFile) {
    std::mt19937 random(2000000);
    std::vector<std::uint8_t> bytes(2000000);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    testing::TTempDir dir;
    TAcFile image;
    image.LoadFromFile(dir.Write("random.bin", bytes));
    ASSERT_FALSE(image.Failed);
    EXPECT_EQ(GasSpan(image).Size, bytes.size());
    EXPECT_TRUE(Rebuilds(image));
}

// Compiled code cut to sizes that are no multiple of 4 or 16, and placed at bases that are
// none either: words then start off the section's alignment.
TEST_F(GasRebuild, SizesAndBasesThatAreNoMultipleOf16) {
    TAcFilePSE program;
    program.LoadFromFile(CorpusFile("switches-O2.exe"));
    ASSERT_FALSE(program.Failed);
    const std::vector<std::uint8_t> code = SpanBytes(program);
    const struct {
        std::uint32_t Base;
        std::size_t Size;
    } cases[] = {
        {0x80010000, 4093}, {0x80010000, 4094}, {0x80010000, 4095}, {0x80010000, 1001},
        {0x80010000, 18},   {0x80010000, 3},    {0x80010000, 1},    {0x80010004, 4096},
        {0x80010008, 2050}, {0x8001000C, 4000}, {0x80010002, 4096}, {0x80010001, 999},
        {0x80010003, 4096}, {0x00000000, 4096}, {0x00400000, 4096}, {0xFFFFF000, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.Base << " " << std::dec << c.Size);
        const std::vector<std::uint8_t> bytes(code.begin(),
                                              code.begin() + static_cast<std::ptrdiff_t>(c.Size));
        const TAcMemory image(c.Base, bytes);
        EXPECT_TRUE(Rebuilds(image));
    }
    // A raw file of each small size, and an ELF segment at an odd base.
    testing::TTempDir dir;
    for (const std::size_t size : {0, 1, 2, 3, 5, 6, 7, 17}) {
        TAcFile raw;
        raw.LoadFromFile(
            dir.Write("raw.bin", std::vector<std::uint8_t>(code.begin(), code.begin() + size)));
        EXPECT_TRUE(Rebuilds(raw)) << size;
    }
    const std::vector<std::uint8_t> part(code.begin(), code.begin() + 3001);
    const testing::TElfBuild elf = testing::BuildElf(0x80010006, {{0x80010006, part, 0}});
    TAcElf elfImage;
    elfImage.LoadFromFile(dir.Write("odd.elf", elf.Bytes));
    ASSERT_FALSE(elfImage.Failed);
    EXPECT_EQ(GasSpan(elfImage).First, 0x80010006u);
    EXPECT_TRUE(Rebuilds(elfImage));
}

// Names from a symbol file, odd ones among them: each either stands as a label (quoted
// where it must be) or gives way to the found name, and a name at two addresses stays at
// the lower one.
TEST_F(GasRebuild, PsxFilesWithAndWithoutOddNames) {
    testing::TTempDir dir;
    TAcFilePSE plain;
    plain.LoadFromFile(CorpusFile("library-O1.exe"));
    ASSERT_FALSE(plain.Failed);
    EXPECT_TRUE(Rebuilds(plain));

    TAcFilePSE named;
    named.LoadFromFile(CorpusFile("library-O1.exe"));
    const TProgramStructure structure = AnalyseStructure(named);
    ASSERT_GT(structure.Functions().size(), 8u);
    const auto start = [&](std::size_t n) {
        return std::string(THexDigits(structure.Functions()[n].Start, 8).View());
    };
    const std::string names[] = {"main-loop", "$sp",     "sp",   "caf\xC3\xA9", "@home",
                                 "1234",      "a+b(c)#", "twin", "twin",        "x\\y"};
    // Two of them the user's own, the rest from a symbol file.
    std::string symbols;
    for (std::size_t n = 0; n < std::size(names); ++n) {
        if (n == 0 || n == 4)
            EXPECT_EQ(named.UserNames.SetName(structure.Functions()[n + 1].Start, names[n]), "");
        else
            symbols += start(n + 1) + " " + names[n] + "\n";
    }
    symbols +=
        start(0) + " " + std::string(structure.FoundName(structure.Functions()[9].Start)) + "\n";
    const TImportOutcome outcome = ImportSymbolFile(named, dir.Write("odd.sym", symbols));
    ASSERT_TRUE(outcome.Imported) << outcome.Message;
    const std::string text = GasAssemblyText(named);
    EXPECT_TRUE(Rebuilds(named, text));
    const std::string expected[] = {
        "\"main-loop\":\n", "\nsp:\n",        "\"caf\xC3\xA9\":\n", "\"@home\":\n",
        "\"1234\":\n",      "\"a+b(c)#\":\n", "\ntwin:\n",
    };
    for (const std::string& label : expected)
        EXPECT_NE(text.find(label), std::string::npos) << label;
    // Not to be taken: "$sp" (a register to as), the second "twin" and "x\y".
    for (const std::size_t n : {1, 8, 9}) {
        std::string found = "\nfunc_";
        found += start(n + 1);
        found += ":\n";
        EXPECT_NE(text.find(found), std::string::npos) << names[n];
    }
    EXPECT_EQ(Occurrences(text, "\ntwin:\n"), 1u);
}

TEST_F(GasRebuild, TheLibcCodeAsAPsxExeAndInARamDump) {
    const std::string libc = "/usr/mipsel-linux-gnu/lib/libc.so.6";
    if (!std::filesystem::exists(libc)) GTEST_SKIP() << libc << " missing";
    testing::TTempDir dir;
    const std::string textFile = (dir.Path() / "text.bin").string();
    std::string objcopy = "mipsel-linux-gnu-objcopy -O binary --only-section=.text ";
    objcopy += libc;
    objcopy += ' ';
    objcopy += textFile;
    ASSERT_EQ(std::system(objcopy.c_str()), 0);
    std::vector<std::uint8_t> text = testing::ReadBytes(textFile);
    text.resize((text.size() + 2047) / 2048 * 2048);
    ASSERT_GT(text.size(), 1000000u);
    TAcFilePSE exe;
    exe.LoadFromFile(
        dir.Write("libc.exe",
                  testing::MakePsxExe(0x80010000, static_cast<std::uint32_t>(text.size()), text)));
    ASSERT_FALSE(exe.Failed);
    EXPECT_TRUE(Rebuilds(exe));

    std::vector<std::uint8_t> ram(8 * 1024 * 1024);
    std::copy(text.begin(), text.end(), ram.begin() + 0x10000);
    TAcRamDump dump;
    dump.LoadFromFile(dir.Write("ram.bin", ram));
    ASSERT_FALSE(dump.Failed);
    EXPECT_EQ(GasSpan(dump).Size, ram.size());
    EXPECT_TRUE(Rebuilds(dump));
}

} // namespace
} // namespace kelpo
