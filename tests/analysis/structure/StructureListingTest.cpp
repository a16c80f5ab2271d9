// The listing with the Structure option: the texts of data, strings and jump tables, the
// found names and the start of each function, on a program laid out by hand and on the
// compiled corpus; without the option the listing stays as it was, structure or not.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/listing/Listing.h"
#include "analysis/listing/ListingLine.h"
#include "analysis/listing/StructureText.h"
#include "analysis/navigation/AddressEntry.h"
#include "analysis/structure/FoundNameList.h"
#include "analysis/xrefs/TableReferences.h"
#include "base/runtime/FileIO.h"
#include "formats/symbols/Import.h"
#include "formats/symbols/SaveSymbols.h"
#include "image/kinds/AcFilePSE.h"
#include "r3000/decoder/R3000.h"
#include "support/ByteImage.h"
#include "support/MipsWords.h"
#include "support/StructureTruth.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using namespace testing::mips;

constexpr std::uint32_t Base = 0x80010000;

constexpr std::uint32_t Text(const char (&four)[5]) {
    return static_cast<std::uint8_t>(four[0]) | static_cast<std::uint8_t>(four[1]) << 8 |
           static_cast<std::uint8_t>(four[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[3])) << 24;
}

TEST(StructureText, WordsAndStringsAsTheDirectivesWriteThem) {
    struct TCase {
        bool String;
        std::uint32_t Word;
        const char* Expected;
    };
    const TCase cases[] = {
        {false, 0x12345678, ".word 0x12345678"},
        {false, 0x00000000, ".word 0x00000000"},
        {false, 0xFFFFFFFF, ".word 0xFFFFFFFF"},
        {true, Text("abcd"), ".ascii \"abcd\""},
        {true, 0x00000000, ".ascii \"\\0\\0\\0\\0\""},
        {true, Text("a\"\\\n"), ".ascii \"a\\\"\\\\\\n\""},
        {true, 0xFF7F1F20, ".ascii \" \\x1F\\x7F\\xFF\""},
        {true, Text("~\t\r "), ".ascii \"~\\x09\\x0D \""},
        {true, 0x00008482, ".ascii \"\\x82\\x84\\0\\0\""},
    };
    for (const TCase& c : cases) {
        char text[MaxStructureText + 8] = {};
        const std::size_t length =
            c.String ? WriteStringWord(text, c.Word) : WriteDataWord(text, c.Word);
        ASSERT_LE(length, MaxStructureText);
        EXPECT_EQ(std::string(text, length), c.Expected) << std::hex << c.Word;
    }
}

// pc0 calls a function that builds the address of a string, which lies among the data
// after a word of plain data and a jump table of a function that switches on a0.
std::unique_ptr<testing::TFakeImage> SmallProgram() {
    constexpr std::uint32_t table = Base + 4 * 22;
    constexpr std::uint32_t text = Base + 4 * 25;
    const std::vector<std::uint32_t> words = {
        // 0: pc0
        Jal(Base + 4 * 6), 0, Jal(Base + 4 * 10), 0, Jr(ra), 0,
        // 6: builds the string's address
        Lui(a0, text >> 16), Addiu(a0, a0, text & 0xFFFF), Jr(ra), 0,
        // 10: a switch over three cases through the table
        Addiu(v0, zr, 3),                              // 10
        Beq(a0, zr, Base + 4 * 11, Base + 4 * 11) & 0, // 11: NOP
        Lui(v1, table >> 16),                          // 12
        Addiu(v1, v1, table & 0xFFFF),                 // 13
        (a0 << 16) | (t0 << 11) | (2 << 6),            // 14: SLL t0, a0, 2
        Addu(t0, t0, v1),                              // 15
        Lw(t0, 0, t0),                                 // 16
        0,                                             // 17
        Jr(t0),                                        // 18
        0,                                             // 19
        Jr(ra),                                        // 20: the cases all end here
        Addiu(v0, zr, 1),                              // 21
        // 22: the table
        Base + 4 * 20, Base + 4 * 20, Base + 4 * 20,
        // 25: the string, then a word of data
        Text("Hi \""), Text("q\\\n\0"), 0x12345678};
    auto image = testing::ByteImage(Base, WordBytes(words));
    image->Symbols.Add(Base, "pc0", "Program Counter");
    return image;
}

std::vector<std::string> Lines(const TAccess& image, const TDecodingOptions& options,
                               const TProgramStructure* structure) {
    TR3000 decoder;
    TLineComposer composer(image, decoder, options, structure);
    std::vector<std::string> lines;
    std::string line;
    for (std::uint32_t a = image.LowAddress; a < image.HighAddress; a += 4) {
        ListingText(line, composer.Compose(a));
        lines.push_back(line);
    }
    return lines;
}

TEST(StructureListing, SmallProgramLinesAndLinks) {
    const auto image = SmallProgram();
    const TProgramStructure structure = AnalyseStructure(*image);
    image->FoundNames.Replace(FoundNameRecords(structure));
    TDecodingOptions options;
    options.Structure = true;
    options.Names = true;
    const std::vector<std::string> lines = Lines(*image, options, &structure);
    ASSERT_EQ(lines.size(), 28u);
    struct TCase {
        std::uint32_t Word;
        const char* Line;
    };
    const TCase cases[] = {
        {0, "pc0     :  80010000  .@.. JAL 0x80010018 <func_80010018>  ; function pc0, 16 bytes"},
        {2, "        :  80010008  .@.. JAL 0x80010028 <func_80010028>"},
        {6, "func_800:  80010018  ...< LUI a0, 0x8001  ; function func_80010018, 16 bytes"},
        {10, "func_800:  80010028  ...$ ADDIU v0, zr, 0x0003  ; function func_80010028, 48 bytes"},
        {22, "jtbl_800:  80010058  P... .word 0x80010050"},
        {23, "        :  8001005C  P... .word 0x80010050"},
        {25, "D_800100:  80010064  Hi \" .ascii \"Hi \\\"\""},
        {26, "        :  80010068  q\\.. .ascii \"q\\\\\\n\\0\""},
        {27, "        :  8001006C  xV4. .word 0x12345678"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(lines[c.Word], c.Line) << "word " << c.Word;

    // A table's entry is a link to its target; data and strings are not, and all three
    // take the colour of their own.
    TR3000 decoder;
    TLineComposer composer(*image, decoder, options, &structure);
    const TListingLine& entry = composer.Compose(Base + 4 * 22);
    EXPECT_TRUE(entry.HasTarget);
    EXPECT_EQ(entry.Target, Base + 4 * 20);
    EXPECT_EQ(entry.Link(), "0x80010050");
    EXPECT_EQ(entry.TextColor, StructureTextColor);
    for (const std::uint32_t word : {25u, 27u}) {
        const TListingLine& data = composer.Compose(Base + 4 * word);
        EXPECT_FALSE(data.HasTarget) << word;
        EXPECT_EQ(data.TextColor, StructureTextColor) << word;
    }

    // The table's entries lead to their target as references do, in the image's order.
    const std::vector<TReference> references =
        WithTableReferences({{Base + 4 * 4, TReferenceKind::Target}}, structure, Base + 4 * 20);
    const std::vector<TReference> expected = {{Base + 4 * 4, TReferenceKind::Target},
                                              {Base + 4 * 22, TReferenceKind::TableEntry},
                                              {Base + 4 * 23, TReferenceKind::TableEntry},
                                              {Base + 4 * 24, TReferenceKind::TableEntry}};
    EXPECT_EQ(references, expected);
}

TEST(StructureListing, FoundNamesRankBelowEveryOtherAndOnlyWhereAsked) {
    const auto image = SmallProgram();
    const TProgramStructure structure = AnalyseStructure(*image);
    image->FoundNames.Replace(FoundNameRecords(structure));
    constexpr std::uint32_t callee = Base + 4 * 6;
    // Without the option nothing is found; with it, the found name until a header, an
    // imported and a user's name each take the address in turn.
    EXPECT_EQ(EffectiveName(*image, callee), "");
    EXPECT_EQ(EffectiveName(*image, callee, true), "func_80010018");
    EXPECT_EQ(FindNamedAddress(*image, "func_80010018"), std::nullopt);
    EXPECT_EQ(FindNamedAddress(*image, "FUNC_80010018", true), callee);
    image->Symbols.Add(callee, "header", "");
    EXPECT_EQ(EffectiveName(*image, callee, true), "header");
    image->Symbols.Add(callee, "imported", "", TSymbolRank::Imported);
    EXPECT_EQ(EffectiveName(*image, callee, true), "imported");
    ASSERT_EQ(image->UserNames.SetName(callee, "mine"), "");
    EXPECT_EQ(EffectiveName(*image, callee, true), "mine");
    // Listed in address order, once each, the found ones said to be found.
    std::map<std::uint32_t, TNameSource> sources;
    ForEachEffectiveName(
        *image,
        [&](const TEffectiveName& name) {
            EXPECT_TRUE(sources.emplace(name.Address, name.Source).second) << name.Name;
        },
        true);
    EXPECT_EQ(sources.at(callee), TNameSource::User);
    EXPECT_EQ(sources.at(Base + 4 * 10), TNameSource::Found);
    EXPECT_EQ(sources.at(Base), TNameSource::Header);
    std::size_t withoutFound = 0;
    ForEachEffectiveName(*image, [&](const TEffectiveName&) { ++withoutFound; });
    EXPECT_EQ(withoutFound, 2u);
}

// Save Symbols writes the found names only when asked, with the imported ones, and a load
// of the file gives them back as imported names.
TEST(StructureListing, FoundNamesSavedOnRequestReadBackAsImported) {
    const testing::TTempDir dir;
    const auto image = SmallProgram();
    const TProgramStructure structure = AnalyseStructure(*image);
    image->FoundNames.Replace(FoundNameRecords(structure));
    ASSERT_EQ(image->UserNames.SetName(Base + 4 * 6, "mine"), "");
    const std::string file = (dir.Path() / "names.sym").string();
    struct TCase {
        bool Imported;
        bool WithFound;
        bool Written;
    };
    for (const TCase c : {TCase{false, false, false}, TCase{false, true, false},
                          TCase{true, false, false}, TCase{true, true, true}}) {
        SaveSymbolFile(file, *image, c.Imported, c.WithFound);
        const std::string text = testing::ReadFile(file);
        EXPECT_EQ(text.find("80010028 func_80010028\r\n") != std::string::npos, c.Written)
            << c.Imported << c.WithFound << "\n"
            << text;
        // The user's name hides the found one even then.
        EXPECT_EQ(text.find("func_80010018"), std::string::npos) << text;
        EXPECT_NE(text.find("80010018 mine\r\n"), std::string::npos) << text;
    }
    const auto again = SmallProgram();
    const TImportOutcome outcome = ImportSymbolFile(*again, file);
    ASSERT_TRUE(outcome.Imported) << outcome.Message;
    const TSymbolRec* read = again->Symbols.FindEffective(Base + 4 * 10);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name, "func_80010028");
    EXPECT_EQ(read->Rank, TSymbolRank::Imported);
    EXPECT_EQ(EffectiveName(*again, Base + 4 * 22), "jtbl_80010058");
}

// The corpus programs, as AnalyseStructure sees their PS-X EXEs.
std::vector<std::string> CorpusFiles() {
    std::istringstream list(KELPO_STRUCTURE_PROGRAMS);
    std::vector<std::string> files;
    for (std::string name; list >> name;)
        for (const char* level : {"O0", "O2", "O3"})
            files.push_back((std::filesystem::path(KELPO_STRUCTURE_CORPUS) / name).string() + "-" +
                            level);
    return files;
}

std::string WholeListing(const TAccess& image, const TDecodingOptions& options,
                         const TProgramStructure* structure, const testing::TTempDir& dir) {
    TR3000 decoder;
    const std::string name = (dir.Path() / "listing.txt").string();
    SaveListing(name, image, decoder, 0, options, structure);
    return testing::ReadFile(name);
}

TEST(StructureListing, CompiledProgramsShowTheirFunctionsTablesAndStrings) {
    const testing::TTempDir dir;
    for (const std::string& file : CorpusFiles()) {
        TAcFilePSE image;
        image.LoadFromFile(file + ".exe");
        ASSERT_FALSE(image.Failed) << file;
        testing::TStructureTruth truth;
        ASSERT_EQ(testing::ReadStructureTruth(file + ".elf", truth), "") << file;
        const TProgramStructure structure = AnalyseStructure(image);

        // Without the option a structure changes nothing, byte for byte.
        TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
        const std::string plain = WholeListing(image, psx, nullptr, dir);
        EXPECT_EQ(WholeListing(image, psx, &structure, dir), plain) << file;

        image.FoundNames.Replace(FoundNameRecords(structure));
        TDecodingOptions options = psx;
        options.Structure = true;
        TR3000 decoder;
        TLineComposer composer(image, decoder, options, &structure);
        // Every true function that was found whole starts with its annotation; every true
        // table found shows its targets as links.
        std::size_t starts = 0;
        for (const testing::TTrueFunction& function : truth.Functions) {
            const TFunction* found = structure.FunctionAt(function.Start);
            if (!found || found->Start != function.Start || found->End != function.End) continue;
            const TListingLine& line = composer.Compose(function.Start);
            std::string expected = "  ; function ";
            expected += EffectiveName(image, function.Start, true);
            expected += ", ";
            expected += std::to_string(function.End - function.Start + 4);
            expected += " bytes";
            EXPECT_TRUE(std::string(line.After).ends_with(expected)) << file << ": " << line.After;
            ++starts;
        }
        EXPECT_GT(starts, truth.Functions.size() * 9 / 10) << file;
        for (const testing::TTrueTable& table : truth.Tables)
            for (std::uint32_t k = 0; k < table.Entries; ++k) {
                const std::uint32_t at = table.Address + 4 * k;
                if (structure.KindOf(at) != TWordKind::JumpTable) continue;
                const TListingLine& line = composer.Compose(at);
                EXPECT_TRUE(line.Decoded.starts_with(".word 0x")) << file << " " << std::hex << at;
                EXPECT_TRUE(line.HasTarget && structure.FunctionAt(line.Target)) << file;
            }
        // The strings read back as the bytes they hold.
        for (const std::uint32_t start : structure.Strings()) {
            const TListingLine& line = composer.Compose(start);
            EXPECT_TRUE(line.Decoded.starts_with(".ascii \"")) << file << " " << std::hex << start;
            EXPECT_EQ(line.Name.substr(0, 2), "D_") << file;
        }
    }
}

} // namespace
} // namespace kelpo
