// The annotations of the bios, pairs and names options, on raw images of a few words: each
// case lays out code from address 0 and reads the annotation of one of its lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/kinds/AcFile.h"
#include "r3000/annotate/Annotate.h"
#include "r3000/annotate/BiosFunctions.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/R3000.h"
#include "support/MipsWords.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using namespace testing::mips;

// A branch a few words ahead: only that it is a branch matters here.
constexpr std::uint32_t Branch = Beq(v0, zr, 0, 20);
// Rows use this word between a load and the jump or SYSCALL, or between a LUI and its user, and
// expect no annotation: a word that decodes to no instruction cuts the backward search.
constexpr std::uint32_t Data = 0xFC000000; // no instruction

// An address and a name for the image's symbol table; ImageOf adds each one with an empty third
// argument and the default rank.
struct TSymbol {
    std::uint32_t Address;
    const char* Name;
};

// One case: Words are laid out from address 0, Line is the index of the word whose annotation is
// read (address 4 * Line), Annotation is the expected text without the "(before)" prefix, and What
// is printed when the case fails.
struct TCase {
    const char* What;
    std::vector<std::uint32_t> Words;
    std::size_t Line;
    const char* Annotation;
    // Gte is off by default. A row that gives its own options replaces all four fields, so {.Gte =
    // true, .Pairs = true, .Names = true} turns Bios off and leaves the rest on.
    TDecodingOptions Options = {.Bios = true, .Pairs = true, .Names = true};
    std::vector<TSymbol> Symbols = {};
};

// Each test gets its own temporary folder in Folder, and every image is loaded from a file written
// there.
class AnnotateTest : public ::testing::Test {
protected:
    // A raw image of the words at address 0, with the symbols added.
    std::unique_ptr<TAcFile> ImageOf(const std::vector<std::uint32_t>& words,
                                     const std::vector<TSymbol>& symbols = {}) {
        // The image is loaded from a file rather than built in memory. Annotation reads its words
        // back little-endian, so the byte at the lowest address is bits 0 to 7.
        auto image = std::make_unique<TAcFile>();
        // Every case writes the same file name; the image is loaded before the next case
        // overwrites it.
        image->LoadFromFile(Folder.Write("code.bin", WordBytes(words)));
        for (const TSymbol& symbol : symbols)
            image->Symbols.Add(symbol.Address, symbol.Name, "");
        return image;
    }

    // The annotation of the line at address, and how much of it names the target.
    static std::string Annotation(const TAccess& image, std::uint32_t address,
                                  const TDecodingOptions& options,
                                  std::size_t* nameLength = nullptr) {
        // A new decoder is made for each call, so no decoding state passes from one line to the
        // next; EachLineStandsAlone checks the reverse case, one decoder reused.
        TR3000 decoder;
        decoder.Options = options;
        decoder.InstrAddress = address;
        // Bytes 08 00 40 01 at the address give 0x01400008, the JR t2 of the "stub form as its
        // words" row.
        decoder.InstrWord = static_cast<std::uint32_t>(image.ReadByte(address)) |
                            static_cast<std::uint32_t>(image.ReadByte(address + 1)) << 8 |
                            static_cast<std::uint32_t>(image.ReadByte(address + 2)) << 16 |
                            static_cast<std::uint32_t>(image.ReadByte(address + 3)) << 24;
        decoder.Decode();
        // AppendAnnotation must append and leave earlier text alone; the prefix checks this, and
        // substr(8) removes its eight characters again.
        std::string text = "(before)";
        // The return value is the length of the part that names a target, e.g. 9 for " <printf>".
        // Callers that pass no pointer ignore it.
        const std::size_t length = AppendAnnotation(text, image, decoder, options);
        if (nameLength != nullptr) *nameLength = length;
        EXPECT_TRUE(text.starts_with("(before)")) << "the text before was changed";
        return text.substr(8);
    }

    // Each row gets its own image, so symbols and words from one row never reach another; row.What
    // tells which row failed.
    void ExpectCases(const std::vector<TCase>& cases) {
        for (const TCase& row : cases) {
            const auto image = ImageOf(row.Words, row.Symbols);
            EXPECT_EQ(Annotation(*image, static_cast<std::uint32_t>(4 * row.Line), row.Options),
                      row.Annotation)
                << row.What;
        }
    }

    testing::TTempDir Folder;
};

// Every row puts 0xA0, 0xB0 or 0xC0 into t2 from zr with ADDIU or ORI, jumps through t2 with JR or
// JALR, and loads the function number into t1 either in the delay slot or up to three words
// before. The annotation sits on the jump line: the letter comes from the table address, then the
// number in hex, then the name if the table has one.
TEST_F(AnnotateTest, BiosCallsByEachPattern) {
    ExpectCases({
        {"the stub form, reached by JAL: the number in the delay slot",
         {Addiu(t2, zr, 0xA0), Jr(t2), Addiu(t1, zr, 0x3F)},
         1,
         "  ; A(3Fh) printf"},
        {"the stub form as its words",
         {0x240A00A0, 0x01400008, 0x2409003F},
         1,
         "  ; A(3Fh) printf"},
        {"the inline form with JALR",
         {0x240A00B0, 0x0140F809, 0x24090056},
         1,
         "  ; B(56h) GetC0Table"},
        {"t1 set first",
         {Addiu(t1, zr, 0x17), Addiu(t2, zr, 0xB0), Jalr(ra, t2), Nop},
         2,
         "  ; B(17h) ReturnFromException"},
        {"ORI from zero",
         {Ori(t2, zr, 0xC0), Jr(t2), Ori(t1, zr, 0x12)},
         1,
         "  ; C(12h) InstallDevices"},
        {"the loads three words back",
         {Addiu(t1, zr, 0x44), Addiu(t2, zr, 0xA0), Nop, Jr(t2), Nop},
         3,
         "  ; A(44h) FlushCache"},
        {"the jump register is t1 itself, the number comes in the delay slot",
         {Addiu(t1, zr, 0xA0), Jr(t1), Addiu(t1, zr, 0x3F)},
         1,
         "  ; A(3Fh) printf"},
        {"JALR t1 with the number in the delay slot",
         {Addiu(t2, zr, 0xA0), Jalr(t1, t2), Addiu(t1, zr, 0x3F)},
         1,
         "  ; A(3Fh) printf"},
        {"the jump as the image's last word: its delay slot reads as NOOP",
         {Addiu(t1, zr, 0x3F), Addiu(t2, zr, 0xA0), Jr(t2)},
         2,
         "  ; A(3Fh) printf"},
        {"a name without arguments",
         {Addiu(t2, zr, 0xB0), Jr(t2), Addiu(t1, zr, 0x1A)},
         1,
         "  ; B(1Ah) SystemError"},
    });
}

// A number from 0 to 0xFF still gives the "A(57h)" form when the table has no name for it; only
// the name is left out.
TEST_F(AnnotateTest, BiosCallsWithoutAName) {
    ExpectCases({
        {"return 0", {Addiu(t2, zr, 0xA0), Jr(t2), Addiu(t1, zr, 0x57)}, 1, "  ; A(57h)"},
        {"?", {Addiu(t2, zr, 0xA0), Jr(t2), Addiu(t1, zr, 0x6F)}, 1, "  ; A(6Fh)"},
        {"return 0 in table C",
         {Addiu(t2, zr, 0xC0), Jr(t2), Addiu(t1, zr, 0x0E)},
         1,
         "  ; C(0Eh)"},
        {"past table A", {Addiu(t2, zr, 0xA0), Jr(t2), Addiu(t1, zr, 0xB5)}, 1, "  ; A(B5h)"},
        {"past table B", {Addiu(t2, zr, 0xB0), Jr(t2), Addiu(t1, zr, 0x5E)}, 1, "  ; B(5Eh)"},
        {"past table C", {Addiu(t2, zr, 0xC0), Jr(t2), Addiu(t1, zr, 0x1E)}, 1, "  ; C(1Eh)"},
        {"the highest number", {Addiu(t2, zr, 0xA0), Jr(t2), Ori(t1, zr, 0xFF)}, 1, "  ; A(FFh)"},
    });
    // The last entries of each table are named.
    EXPECT_EQ(BiosFunctionName('A', 0xB4), "GetSystemInfo");
    // The last named entry of each table sits just below the first number that the "past table"
    // rows above leave unnamed.
    EXPECT_EQ(BiosFunctionName('B', 0x5D), "_card_wait");
    EXPECT_EQ(BiosFunctionName('C', 0x1D), "get_card_find_mode");
    // An unnamed number and an unknown table letter both give an empty string; that empty name is
    // what drops the trailing name from the annotation.
    EXPECT_EQ(BiosFunctionName('A', 0xB3), "");
    EXPECT_EQ(BiosFunctionName('D', 0), "");
}

// Each row breaks one condition of the pattern, and each expects no annotation at all. The loads
// must lie within three words before the jump, with no branch, undecodable word or rewrite of t1
// or t2 in between. The jump itself must not sit in a delay slot, t2 must come from zr by ADDIU or
// ORI, and t1 must end up from 0 to 0xFF. For example, ADDIU 0xFFFF sign-extends to -1 and fails
// that range, while ORI 0x8000 gives 0x8000.
TEST_F(AnnotateTest, WhatIsNotABiosCall) {
    ExpectCases({
        {"t1 set before an earlier branch",
         {Addiu(t1, zr, 0x3F), Branch, Addiu(t2, zr, 0xA0), Jr(t2), Nop},
         3,
         ""},
        {"the table set before an earlier branch",
         {Addiu(t2, zr, 0xA0), Branch, Nop, Jr(t2), Addiu(t1, zr, 0x3F)},
         3,
         ""},
        {"the jump in a branch's delay slot",
         {Addiu(t2, zr, 0xA0), Branch, Jr(t2), Addiu(t1, zr, 0x3F)},
         2,
         ""},
        {"the jump through another register",
         {Addiu(t2, zr, 0xA0), Jr(t3), Addiu(t1, zr, 0x3F)},
         1,
         ""},
        {"t1 four words back",
         {Addiu(t1, zr, 0x3F), Nop, Nop, Addiu(t2, zr, 0xA0), Jr(t2), Nop},
         4,
         ""},
        {"the table changed after its load",
         {Addiu(t2, zr, 0xA0), Addu(t2, t2, v0), Jr(t2), Addiu(t1, zr, 0x3F)},
         2,
         ""},
        {"t1 changed after its load",
         {Addiu(t1, zr, 0x3F), Addiu(t2, zr, 0xA0), Addu(t1, t1, v0), Jr(t2), Nop},
         3,
         ""},
        {"t1 changed in the delay slot",
         {Addiu(t1, zr, 0x3F), Addiu(t2, zr, 0xA0), Jr(t2), Addu(t1, t1, v0)},
         2,
         ""},
        {"JALR t1 overwrites the number loaded before",
         {Addiu(t1, zr, 0x3F), Addiu(t2, zr, 0xA0), Jalr(t1, t2), Nop},
         2,
         ""},
        {"not a table's address", {Addiu(t2, zr, 0xA4), Jr(t2), Addiu(t1, zr, 0x3F)}, 1, ""},
        {"the table loaded from another register",
         {Addiu(t2, v0, 0xA0), Jr(t2), Addiu(t1, zr, 0x3F)},
         1,
         ""},
        {"the table's address by LUI", {Lui(t2, 0xA0), Jr(t2), Addiu(t1, zr, 0x3F)}, 1, ""},
        {"t1 above 0xFF", {Addiu(t2, zr, 0xA0), Jr(t2), Addiu(t1, zr, 0x100)}, 1, ""},
        {"t1 negative, as ADDIU widens it",
         {Addiu(t2, zr, 0xA0), Jr(t2), Addiu(t1, zr, 0xFFFF)},
         1,
         ""},
        {"t1 by ORI above 0xFF", {Addiu(t2, zr, 0xA0), Jr(t2), Ori(t1, zr, 0x8000)}, 1, ""},
        {"no load of t1 at all", {Addiu(t2, zr, 0xA0), Jr(t2), Nop}, 1, ""},
        {"a word that is no instruction before the jump",
         {Addiu(t1, zr, 0x3F), Data, Addiu(t2, zr, 0xA0), Jr(t2), Nop},
         3,
         ""},
        {"the jump at the image's start", {Jr(t2), Addiu(t1, zr, 0x3F)}, 0, ""},
        {"the option off",
         {Addiu(t2, zr, 0xA0), Jr(t2), Addiu(t1, zr, 0x3F)},
         1,
         "",
         {.Gte = true, .Pairs = true, .Names = true}},
    });
}

// a0 loaded with 0 to 3 from zr, within three words before the SYSCALL and with no branch or
// rewrite in between, names the call. The code field inside the SYSCALL word (0x0003FFCC) does not
// change the result.
TEST_F(AnnotateTest, SyscallsByA0) {
    ExpectCases({
        {"0", {Addiu(a0, zr, 0), Syscall}, 1, "  ; NoFunction"},
        {"1", {Addiu(a0, zr, 1), Syscall}, 1, "  ; EnterCriticalSection"},
        {"2 by ORI", {Ori(a0, zr, 2), Nop, Syscall}, 2, "  ; ExitCriticalSection"},
        {"3", {Addiu(a0, zr, 3), Nop, Nop, Syscall}, 3, "  ; ChangeThreadSubFunction"},
        {"4 is not documented", {Addiu(a0, zr, 4), Syscall}, 1, ""},
        {"a0 set before an earlier branch", {Addiu(a0, zr, 1), Branch, Nop, Syscall}, 3, ""},
        {"a0 changed after its load", {Addiu(a0, zr, 1), Addu(a0, a0, v0), Syscall}, 2, ""},
        {"a0 four words back", {Addiu(a0, zr, 1), Nop, Nop, Nop, Syscall}, 4, ""},
        {"a SYSCALL with a code in its word",
         {Addiu(a0, zr, 2), 0x0003FFCC},
         1,
         "  ; ExitCriticalSection"},
    });
}

// The annotation sits on the user of the LUI's register, never on the LUI. ADDIU and the loads and
// stores add the sign-extended low half: 0x80020000 + 0x8010 as -0x7FF0 gives 0x80018010. ORI ors
// the halves: 0x80010000 | 0x8010 gives the same 0x80018010. The user may be up to eight words
// after the LUI, and it may sit in a branch's or JAL's delay slot.
TEST_F(AnnotateTest, AddressPairs) {
    ExpectCases({
        {"ADDIU of the same register",
         {Lui(a0, 0x8001), Addiu(a0, a0, 0x2340)},
         1,
         "  ; 0x80012340"},
        {"a load with a negative offset",
         {Lui(at, 0x8002), Lw(v0, 0x8010, at)},
         1,
         "  ; 0x80018010"},
        {"ADDIU with a negative low half into another register",
         {Lui(a0, 0x8002), Addiu(a1, a0, 0xFFFC)},
         1,
         "  ; 0x8001FFFC"},
        {"ORI joins the halves without a sign",
         {Lui(a0, 0x8001), Ori(a0, a0, 0x8010)},
         1,
         "  ; 0x80018010"},
        {"SH, a store like the others", {Lui(at, 0x1F80), Sh(v0, 0x1070, at)}, 1, "  ; 0x1F801070"},
        {"a store of the base register itself",
         {Lui(at, 0x8003), Sw(at, 0x10, at)},
         1,
         "  ; 0x80030010"},
        {"a coprocessor load", {Lui(at, 0x1F80), Lwc2(0, 0x0004, at)}, 1, "  ; 0x1F800004"},
        {"the second of several users",
         {Lui(at, 0x8002), Lw(v0, 0x10, at), Sw(v1, 0x14, at)},
         2,
         "  ; 0x80020014"},
        {"the eighth word after the LUI",
         {Lui(at, 0x8002), Nop, Nop, Nop, Nop, Nop, Nop, Nop, Lw(v0, 4, at)},
         8,
         "  ; 0x80020004"},
        {"in a branch's delay slot", {Lui(at, 0x8002), Branch, Lw(v0, 4, at)}, 2, "  ; 0x80020004"},
        {"in a JAL's delay slot, the usual way to pass an address",
         {Lui(a0, 0x8001), Jal(0x100), Addiu(a0, a0, 0x2340)},
         2,
         "  ; 0x80012340"},
        {"the LUI itself in a delay slot",
         {Branch, Lui(at, 0x8002), Lw(v0, 4, at)},
         2,
         "  ; 0x80020004"},
        {"a zero address", {Lui(a0, 0), Addiu(a0, a0, 0)}, 1, "  ; 0x00000000"},
        {"a sum that wraps below zero", {Lui(a0, 0), Lw(v0, 0xFFFC, a0)}, 1, "  ; 0xFFFFFFFC"},
    });
}

// Each row expects no annotation: the register was written between the LUI and the user, the user
// comes nine words after, a branch and its delay slot lie between, the base is another register or
// zr, the form is ADDI, an undecodable word lies between, or the Pairs option is off.
TEST_F(AnnotateTest, WhatIsNotAnAddressPair) {
    ExpectCases({
        {"an intervening write", {Lui(at, 0x8002), Addu(at, at, v0), Lw(v0, 0, at)}, 2, ""},
        {"after an ADDIU that read and wrote it",
         {Lui(a0, 0x8001), Addiu(a0, a0, 0x2340), Lw(v0, 0, a0)},
         2,
         ""},
        {"the ninth word after the LUI",
         {Lui(at, 0x8002), Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Lw(v0, 4, at)},
         9,
         ""},
        {"after a branch's delay slot", {Lui(at, 0x8002), Branch, Nop, Lw(v0, 4, at)}, 3, ""},
        {"after a JAL, which writes ra", {Lui(ra, 0x8002), Jal(0x100), Lw(v0, 4, ra)}, 2, ""},
        {"another register's LUI", {Lui(a1, 0x8002), Lw(v0, 4, at)}, 1, ""},
        {"the register set otherwise", {Addiu(at, zr, 5), Lw(v0, 4, at)}, 1, ""},
        {"zr, which LUI cannot set", {Lui(zr, 0x8002), Lw(v0, 4, zr)}, 1, ""},
        {"ADDI, which traps on overflow, is not one of the pair's forms",
         {Lui(a0, 0x8001), Addi(a0, a0, 0x2340)},
         1,
         ""},
        {"a word that is no instruction in between", {Lui(at, 0x8002), Data, Lw(v0, 4, at)}, 2, ""},
        {"the LUI's own line", {Lui(at, 0x8002), Lw(v0, 4, at)}, 0, ""},
        {"a load through sp with no LUI", {Nop, Lw(ra, 0x14, sp)}, 1, ""},
        {"the option off",
         {Lui(a0, 0x8001), Addiu(a0, a0, 0x2340)},
         1,
         "",
         {.Gte = true, .Bios = true, .Names = true}},
    });
}

// Jump and branch targets get " <name>" after them, with no semicolon. Two names at 0x8 show that
// the one added last wins, and an empty name counts as no name.
TEST_F(AnnotateTest, NamesAfterTargetsAndAddresses) {
    const std::vector<TSymbol> symbols = {
        {0x100, "printf"}, {0x80012340, "message"}, {0x8, "old"}, {0x8, "loop"}, {0x200, ""}};
    // The BC2F row decodes as a branch only because Gte is on. At address 4, the offset 0xFFFF is
    // -1 word from the delay slot at 8, which gives the target 4.
    ExpectCases({
        {"a JAL's target", {Jal(0x100), Nop}, 0, " <printf>", {.Names = true}, symbols},
        {"a branch's target, the last name added",
         {Nop, Beq(v0, zr, 0, 4)},
         1,
         " <loop>",
         {.Names = true},
         symbols},
        {"a target without a name", {Jal(0x104), Nop}, 0, "", {.Names = true}, symbols},
        {"a target whose name is empty", {Jal(0x200), Nop}, 0, "", {.Names = true}, symbols},
        {"a pair's address",
         {Lui(a0, 0x8001), Addiu(a0, a0, 0x2340)},
         1,
         "  ; 0x80012340 <message>",
         {.Pairs = true, .Names = true},
         symbols},
        {"a pair without names",
         {Lui(a0, 0x8001), Addiu(a0, a0, 0x2340)},
         1,
         "  ; 0x80012340",
         {.Pairs = true},
         symbols},
        {"names without pairs",
         {Lui(a0, 0x8001), Addiu(a0, a0, 0x2340)},
         1,
         "",
         {.Names = true},
         symbols},
        {"a target without names",
         {Jal(0x100), Nop},
         0,
         "",
         {.Gte = true, .Bios = true, .Pairs = true},
         symbols},
        {"a BC2F's target, a branch only with gte",
         {Nop, 0x4900FFFF},
         1,
         " <old>",
         {.Gte = true, .Names = true},
         {{0x4, "old"}}},
    });

    // The name is counted apart from the rest, which a view draws after the link.
    const auto image = ImageOf({Jal(0x100), Nop}, symbols);
    // nameLength starts at 99 so the test can see that the call writes it.
    std::size_t nameLength = 99;
    EXPECT_EQ(Annotation(*image, 0, {.Names = true}, &nameLength), " <printf>");
    EXPECT_EQ(nameLength, 9U);
    const auto pair = ImageOf({Lui(a0, 0x8001), Addiu(a0, a0, 0x2340)}, symbols);
    EXPECT_EQ(Annotation(*pair, 4, {.Pairs = true, .Names = true}, &nameLength),
              "  ; 0x80012340 <message>");
    // Only a jump or branch target's name is counted; the pair annotation ends in <message>, yet
    // the returned length is 0.
    EXPECT_EQ(nameLength, 0U);
}

// Names in operands are the names the view's symbol column shows: the user's own name wins,
// then the last imported one, which a header value added later (Read Again) does not hide.
TEST_F(AnnotateTest, NamesInOperandsAreTheNamesThatWin) {
    const auto image =
        ImageOf({Jal(0x100), Nop, Lui(a0, 0x8001), Addiu(a0, a0, 0x2340), Jal(0x104), Nop});
    const TDecodingOptions names{.Pairs = true, .Names = true};
    image->Symbols.Add(0x100, "imported_fn", "game.map:1", TSymbolRank::Imported);
    image->Symbols.Add(0x100, "pc0", "Program Counter"); // a header value, added later
    image->Symbols.Add(0x80012340, "message", "game.map:2", TSymbolRank::Imported);
    // The imported name wins over "pc0", which was added later with the default rank.
    EXPECT_EQ(Annotation(*image, 0, names), " <imported_fn>");
    // SetName returns an empty string when it succeeds; the asserts stop the test if it does not.
    ASSERT_EQ(image->UserNames.SetName(0x100, "my_fn"), "");
    ASSERT_EQ(image->UserNames.SetName(0x80012340, "my_text"), "");
    EXPECT_EQ(Annotation(*image, 0, names), " <my_fn>");
    EXPECT_EQ(Annotation(*image, 12, names), "  ; 0x80012340 <my_text>");
    // Removed, the imported name shows again; a name of the user's own where the table has
    // none shows too.
    ASSERT_EQ(image->UserNames.SetName(0x80012340, ""), "");
    EXPECT_EQ(Annotation(*image, 12, names), "  ; 0x80012340 <message>");
    EXPECT_EQ(Annotation(*image, 16, names), "");
    ASSERT_EQ(image->UserNames.SetName(0x104, "after"), "");
    EXPECT_EQ(Annotation(*image, 16, names), " <after>");
}

// Nothing passes from one line to the next: any order gives the same annotations.
TEST_F(AnnotateTest, EachLineStandsAlone) {
    const std::vector<std::uint32_t> words = {
        Lui(at, 0x8002), Lw(v0, 0x10, at),    Addiu(t2, zr, 0xA0), Jr(t2),  Addiu(t1, zr, 0x3F),
        Jal(0x100),      Addiu(a0, at, 0x20), Addiu(a0, zr, 1),    Syscall, Sw(v0, 0x14, at),
    };
    const auto image = ImageOf(words, {{0x100, "printf"}});
    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    std::vector<std::string> forward;
    for (std::uint32_t line = 0; line < words.size(); ++line)
        forward.push_back(Annotation(*image, 4 * line, psx));

    // Decoding one line after another in reverse with a single decoder would show any state a line
    // leaves behind for the next.
    TR3000 decoder; // one decoder for all lines, backwards
    decoder.Options = psx;
    for (std::uint32_t line = static_cast<std::uint32_t>(words.size()); line-- > 0;) {
        decoder.InstrAddress = 4 * line;
        decoder.InstrWord = words[line];
        decoder.Decode();
        std::string text;
        AppendAnnotation(text, *image, decoder, psx);
        EXPECT_EQ(text, forward[line]) << "line " << line;
    }
    EXPECT_EQ(forward[1], "  ; 0x80020010");
    EXPECT_EQ(forward[3], "  ; A(3Fh) printf");
    EXPECT_EQ(forward[5], " <printf>");
    EXPECT_EQ(forward[6], ""); // beyond the JR's delay slot
    EXPECT_EQ(forward[8], "  ; EnterCriticalSection");
    EXPECT_EQ(forward[9], "");
}

// A window moved along a run of lines reads what a window loaded at each line reads, and
// annotates alike, on random words mixed with the patterns.
TEST_F(AnnotateTest, AMovedWindowAnnotatesAsAFreshOne) {
    // The fixed seed gives the same words on every run, so a failure repeats.
    std::mt19937 random(41);
    const std::uint32_t patterns[] = {Lui(at, 0x8002), Lw(v0, 0x10, at),    Addiu(t2, zr, 0xA0),
                                      Jr(t2),          Addiu(t1, zr, 0x3F), Addiu(a0, zr, 1),
                                      Syscall,         Jal(0x100),          Beq(v0, zr, 0, 12)};
    // Each of the 3000 words is, with even chance, one of the patterns or a random word, so that
    // the patterns often end up near one another.
    std::vector<std::uint32_t> words(3000);
    for (std::uint32_t& word : words)
        word = (random() & 1) ? patterns[random() % std::size(patterns)]
                              : static_cast<std::uint32_t>(random());
    const auto image = ImageOf(words, {{0x100, "printf"}, {0x80020010, "counter"}});
    const TDecodingOptions psx{.Gte = true, .Bios = true, .Pairs = true, .Names = true};

    // From before the image's start to past its end, at an odd alignment too.
    for (const std::uint32_t first : {0xFFFFFFE0U, 0xFFFFFFE2U}) {
        TCodeWindow moved;
        moved.Load(*image, first);
        TR3000 decoder;
        decoder.Options = psx;
        unsigned annotated = 0;
        // 3020 steps of 4 bytes from 0xFFFFFFE0 end at 0x2F10, twelve words past the 12000-byte
        // image. The test uses != because the addresses wrap past 0xFFFFFFFF.
        for (std::uint32_t address = first; address != first + 4 * 3020; address += 4) {
            TCodeWindow fresh;
            fresh.Load(*image, address);
            // Every word the window holds, from Before words back to After words ahead, must match
            // a window loaded fresh at this address.
            for (int offset = -TCodeWindow::Before; offset <= TCodeWindow::After; ++offset)
                ASSERT_EQ(moved.Word(offset), fresh.Word(offset))
                    << std::hex << "offset " << offset << " at 0x" << address;
            ASSERT_EQ(moved.WrittenBefore(), fresh.WrittenBefore());
            ASSERT_EQ(moved.UnknownBefore(), fresh.UnknownBefore());
            ASSERT_EQ(moved.BranchesBefore(), fresh.BranchesBefore());
            decoder.InstrAddress = address;
            decoder.InstrWord = moved.Word(0);
            decoder.Decode();
            std::string byMoved, byFresh;
            // The first overload annotates from the window the loop moves; the second reads the
            // image itself. The two must agree.
            AppendAnnotation(byMoved, *image, moved, decoder, psx);
            AppendAnnotation(byFresh, *image, decoder, psx);
            ASSERT_EQ(byMoved, byFresh) << std::hex << "at 0x" << address;
            if (!byMoved.empty()) ++annotated;
            // The moved window must be centred on the current address before Next moves it one
            // word on.
            ASSERT_TRUE(moved.At(address));
            moved.Next(*image);
        }
        // Words read across the alignment are no code.
        if (first % 4 == 0) {
            // At the odd alignment each word straddles two image words, so few patterns form there
            // and only the aligned run has to reach the count.
            EXPECT_GT(annotated, 150U);
        }
    }
}

} // namespace
} // namespace kelpo
