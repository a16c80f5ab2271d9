// The structure analysis on programs of a few words laid out by hand from 0x80010000, the
// entry point at their first word: where functions start and end, the jump tables, the
// BIOS stubs, the strings and the names found.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "analysis/structure/Structure.h"
#include "base/hextext/HexText.h"
#include "r3000/annotate/BiosFunctions.h"
#include "support/ByteImage.h"
#include "support/MipsWords.h"

namespace kelpo {
namespace {

using namespace testing::mips;

// Every program here is loaded at this address, so word index i lies at Base + 4 * i and a
// function's inclusive word range converts back with (address - Base) / 4.
constexpr std::uint32_t Base = 0x80010000;
// The register number 16, used in the computed-goto case to hold the table address across a call.
constexpr std::uint32_t s0 = 16;

// The address of word i.
constexpr std::uint32_t A(std::uint32_t i) {
    // For example, A(9) is 0x80010024 and A(16) is 0x80010040.
    return Base + 4 * i;
}
constexpr std::uint32_t Sll(std::uint32_t rd, std::uint32_t rt, std::uint32_t shift) {
    // The opcode and function fields stay zero, which MIPS reads as SLL, and rs is zero too; only
    // rt, rd and the shift amount are filled in, in their R-type bit positions.
    return rt << 16 | rd << 11 | shift << 6;
}
constexpr std::uint32_t Sltiu(std::uint32_t rt, std::uint32_t rs, std::uint32_t value) {
    // Opcode 11 is SLTIU: rt is set to 1 when rs, unsigned, is below the immediate. This is the
    // bound check of the switch layout.
    return Immediate(11, rt, rs, value);
}
constexpr std::uint32_t Lbu(std::uint32_t rt, std::uint32_t offset, std::uint32_t base) {
    // Opcode 36 is LBU; the base register goes in the rs field and the offset in the immediate.
    return Immediate(36, rt, base, offset);
}
// A branch from word i to word j.
constexpr std::uint32_t BeqAt(std::uint32_t rs, std::uint32_t rt, std::uint32_t i,
                              std::uint32_t j) {
    // The branch's own address is needed because the offset is relative to the word after it. For
    // example, BeqAt(zr, zr, 3, 3) is a branch from word 3 to itself.
    return Beq(rs, rt, A(i), A(j));
}
constexpr std::uint32_t Hi(std::uint32_t address) {
    // The 0x8000 is added before the shift because the ADDIU or LW that supplies the low half
    // sign-extends it. For example, 0x8001FFF0 gives Hi 0x8002 and Lo 0xFFF0, and 0x80020000 - 16
    // is 0x8001FFF0 again.
    return (address + 0x8000) >> 16;
}
constexpr std::uint32_t Lo(std::uint32_t address) {
    // The low half is kept as it stands; Hi already allows for its sign.
    return address & 0xFFFF;
}
// The cases use this 24-byte frame setup as the mark of a function start. With SaveRa and LoadRa
// it stores and reloads ra at offset 20, inside that frame.
constexpr std::uint32_t Prologue = Addiu(sp, sp, 0xFFE8); // -24
constexpr std::uint32_t Epilogue = Addiu(sp, sp, 24);
constexpr std::uint32_t SaveRa = Sw(ra, 20, sp);
constexpr std::uint32_t LoadRa = Lw(ra, 20, sp);

// Four bytes of text as the little-endian word that holds them.
constexpr std::uint32_t Text(const char (&four)[5]) {
    // Each byte is cast to uint8_t so that bytes above 0x7F do not sign-extend. The top byte is
    // widened to uint32_t before its shift of 24, since a promoted int would overflow. For
    // example, Text("Hell") is 0x6C6C6548.
    return static_cast<std::uint8_t>(four[0]) | static_cast<std::uint8_t>(four[1]) << 8 |
           static_cast<std::uint8_t>(four[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[3])) << 24;
}

// An address and a byte size that Program turns into an imported symbol, so the analysis takes a
// function's extent from it.
struct TSized {
    std::uint32_t Address;
    std::uint32_t Size;
};

// The image is built at Base from the words. A header-rank pc0 at Base makes the first word the
// entry.
std::unique_ptr<testing::TFakeImage> Program(const std::vector<std::uint32_t>& words,
                                             const std::vector<TSized>& sized = {}) {
    auto image = testing::ByteImage(Base, WordBytes(words));
    image->Symbols.Add(Base, "pc0", "Program Counter");
    // Each sized name is added with Imported rank and its size. StructureInput collects these into
    // SizedNames, as the input case at the end shows.
    for (const TSized& name : sized)
        image->Symbols.Add(name.Address, "sized", "test", TSymbolRank::Imported, name.Size);
    return image;
}

// What must hold of every result: functions in order and apart, tables outside them and
// apart, names unique and found again by name.
void ExpectSound(const TProgramStructure& structure) {
    const auto& functions = structure.Functions();
    for (std::size_t f = 0; f < functions.size(); ++f) {
        // End is the address of the last word and is included, so a function of a single word has
        // Start equal to End.
        EXPECT_LE(functions[f].Start, functions[f].End);
        if (f > 0) {
            // The comparison is strict: because End is inclusive, two functions that shared a word
            // or overlapped would fail here.
            EXPECT_LT(functions[f - 1].End, functions[f].Start);
        }
    }
    // Every word of every table is checked, so a table that overlapped a function, or was not
    // marked as a table, fails.
    for (const TJumpTable& table : structure.JumpTables())
        for (std::uint32_t k = 0; k < table.Entries; ++k) {
            EXPECT_EQ(structure.FunctionAt(table.Address + 4 * k), nullptr);
            EXPECT_EQ(structure.KindOf(table.Address + 4 * k), TWordKind::JumpTable);
        }
    // Collects every name seen; insert returns false in .second for a name met before, which
    // catches duplicates.
    std::set<std::string> names;
    structure.ForEachFoundName([&](const TFoundName& found) {
        EXPECT_FALSE(found.Name.empty());
        EXPECT_TRUE(names.insert(found.Name).second) << found.Name;
        // Each name must map back to its own address, so FoundAddress and ForEachFoundName agree.
        EXPECT_EQ(structure.FoundAddress(found.Name), found.Address) << found.Name;
    });
}

struct TRange {
    std::uint32_t First; // word indexes, both included
    std::uint32_t Last;
    // The defaulted equality lets vectors of ranges be compared directly with EXPECT_EQ.
    bool operator==(const TRange&) const = default;
};

// For example, a function from 0x80010000 to 0x80010018 becomes {0, 6}.
std::vector<TRange> FunctionRanges(const TProgramStructure& structure) {
    std::vector<TRange> ranges;
    for (const TFunction& function : structure.Functions())
        ranges.push_back({(function.Start - Base) / 4, (function.End - Base) / 4});
    return ranges;
}

// Padding holds the word indexes that must be classed as padding. Sized holds names with sizes,
// passed on to Program.
struct TExtentCase {
    const char* What;
    std::vector<std::uint32_t> Words;
    std::vector<TRange> Functions;
    std::vector<std::uint32_t> Padding = {};
    std::vector<TSized> Sized = {};
};

TEST(Structure, FunctionsEndWhereNothingReachesPastAnUnconditionalJump) {
    // Expected ranges are inclusive word indexes, and each ends on the delay slot after its last
    // jump. In the first case, the JR at 5 ends the function at its delay slot 6, and words 7 and
    // 8 are padding before the JAL target at 9. In the call case, words 4 to 8 return through ra
    // without setting it, so the JAL at 2 is taken as not returning and the first function ends at
    // its delay slot 3.
    const TExtentCase cases[] = {
        {"a JR ra ends a function; the NOPs before the next belong to neither",
         {Prologue, SaveRa, Jal(A(9)), Nop, LoadRa, Jr(ra), Epilogue, Nop, Nop, Addiu(v0, a0, 1),
          Jr(ra), Nop},
         {{0, 6}, {9, 11}},
         {7, 8}},
        {"a branch past the first JR ra keeps the function going",
         {BeqAt(a0, zr, 0, 4), Nop, Jr(ra), Addiu(v0, zr, 1), Addiu(v0, zr, 2), Jr(ra), Nop,
          Addu(v0, a0, a1), Jr(ra), Nop},
         {{0, 6}, {7, 9}}},
        {"a J to another function is a tail call that ends this one",
         {Prologue, SaveRa, Jal(A(8)), Nop, LoadRa, Epilogue, J(A(11)), Nop, Jr(ra), Nop, Nop,
          Jr(ra), Addiu(v0, zr, 3)},
         {{0, 7}, {8, 9}, {11, 12}},
         {10}},
        {"a J back inside the function is a loop, not a tail call",
         {Addiu(v0, zr, 0), Addiu(v0, v0, 1), BeqAt(v0, a0, 2, 6), Nop, J(A(1)), Nop, Jr(ra), Nop},
         {{0, 7}}},
        {"a call that does not return ends a function when the words after it return "
         "through ra without setting it",
         {Prologue, SaveRa, Jal(A(9)), Nop, BeqAt(a1, zr, 4, 7), Nop, Addu(v0, a0, a1), Jr(ra), Nop,
          Jr(ra), Nop},
         {{0, 3}, {4, 8}, {9, 10}}},
        {"a branch to itself ends the entry",
         {Lui(sp, 0x801F), Jal(A(5)), Ori(sp, sp, 0xFFF0), BeqAt(zr, zr, 3, 3), Nop, Jr(ra), Nop},
         {{0, 4}, {5, 6}}},
        {"a jump out of the image ends the entry and says nothing of what follows",
         {J(0x90000000), Nop, Addu(v0, a0, a1), Jr(ra), Nop},
         {{0, 1}, {2, 4}}},
        {"a prologue after a function starts the next",
         {Jr(ra), Nop, Prologue, Sw(a0, 0, sp), Epilogue, Jr(ra), Nop},
         {{0, 1}, {2, 6}}},
        {"data after the last function stays data",
         {Jr(ra), Nop, 0xFFFFFFFF, Text("Hell"), Text("o!\n\0"), Immediate(15, v0, a0, 1),
          J(0x90000000), Nop},
         {{0, 1}}},
        {"a name with a size sets the extent",
         {Jr(ra), Nop, Addiu(v0, zr, 1), Jr(ra), Nop, Nop, Jr(ra), Nop},
         {{0, 1}, {2, 5}, {6, 7}},
         {},
         {{A(2), 16}}},
        {"a size over data makes no function",
         {Jr(ra), Nop, Text("abcd"), Text("efgh"), 0},
         {{0, 1}},
         {},
         {{A(2), 8}}},
    };
    for (const TExtentCase& c : cases) {
        // Tags every failure below with the case's description, since all cases share one loop.
        SCOPED_TRACE(c.What);
        const auto image = Program(c.Words, c.Sized);
        const TProgramStructure structure = AnalyseStructure(*image);
        ExpectSound(structure);
        // The whole list of ranges is compared, so an extra function, such as one made from data,
        // fails too.
        EXPECT_EQ(FunctionRanges(structure), c.Functions);
        for (const std::uint32_t padding : c.Padding)
            EXPECT_EQ(structure.KindOf(A(padding)), TWordKind::Padding) << padding;
    }
}

// main is 0–10: a JAL to f at 11, a LUI/ADDIU pair building A(13) into t0 for the JALR, and a J to
// h at 15 with the Epilogue in its delay slot.
TEST(Structure, CallsAreKnownBothWays) {
    // main calls f (JAL) and g (JALR through a LUI pair) and ends in a tail call to h.
    const std::vector<std::uint32_t> words = {
        Prologue,
        SaveRa,
        Jal(A(11)),
        Nop,
        Lui(t0, Hi(A(13))),
        Addiu(t0, t0, Lo(A(13))),
        Jalr(ra, t0),
        Nop,
        LoadRa,
        J(A(15)),
        Epilogue,
        Jr(ra),
        Nop, // f
        Jr(ra),
        Nop, // g
        Prologue,
        SaveRa,
        Jal(A(11)),
        Nop,
        LoadRa,
        Jr(ra),
        Epilogue // h, which calls f too
    };
    const auto image = Program(words);
    const TProgramStructure structure = AnalyseStructure(*image);
    ExpectSound(structure);
    // The order of this list gives the function indexes used below: main 0, f 1, g 2, h 3.
    ASSERT_EQ(FunctionRanges(structure),
              (std::vector<TRange>{{0, 10}, {11, 12}, {13, 14}, {15, 21}}));
    // Copies a span into a vector so that EXPECT_EQ can compare and print it.
    const auto list = [](std::span<const std::uint32_t> span) {
        return std::vector<std::uint32_t>(span.begin(), span.end());
    };
    // Calls are given as function indexes in ascending order. They cover JAL, JALR through a built
    // address and the tail-call J alike.
    EXPECT_EQ(list(structure.Calls(0)), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(list(structure.Calls(3)), (std::vector<std::uint32_t>{1}));
    // Callers is the reverse of Calls: f is reached from main and from h.
    EXPECT_EQ(list(structure.Callers(1)), (std::vector<std::uint32_t>{0, 3}));
    EXPECT_EQ(list(structure.Callers(2)), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(structure.Calls(1).empty());
    EXPECT_TRUE(structure.Callers(0).empty());
    // An index past the last function gives an empty list rather than failing.
    EXPECT_TRUE(structure.Calls(4).empty()); // past the last function
    // Origin records how each start was found: f as a JAL target, g as an address built in a
    // register, h as the target of a J.
    EXPECT_EQ(structure.Functions()[1].Origin, TFunctionOrigin::Call);
    EXPECT_EQ(structure.Functions()[2].Origin, TFunctionOrigin::Reference);
    EXPECT_EQ(structure.Functions()[3].Origin, TFunctionOrigin::TailCall);
}

struct TTableCase {
    const char* What;
    std::vector<std::uint32_t> Words;
    std::uint32_t Table; // word index; 0: no table expected
    std::uint32_t Entries;
    std::uint32_t Jump; // word index of the JR
    TRange Function;    // the function that jumps through it
};

// A bound-checked switch as compilers lay it out: the check, the index scaled, the table's
// address built and added, the load and the JR; three cases and a default. The table is
// at word 16 and holds entries, the first three of which are the cases.
std::vector<std::uint32_t> CheckedSwitch(std::uint32_t bound, std::vector<std::uint32_t> entries) {
    // Word 0 sets v0 when a0 is below the bound. Word 1 branches to the default at 12 otherwise,
    // with the SLL in its delay slot. Words 3 and 4 build A(16), and word 6 loads the entry, with
    // a NOP for the load delay before the JR at 8.
    std::vector<std::uint32_t> words = {
        Sltiu(v0, a0, bound),
        BeqAt(v0, zr, 1, 12),
        Sll(a0, a0, 2),
        Lui(v0, Hi(A(16))),
        Addiu(v0, v0, Lo(A(16))),
        Addu(v0, v0, a0),
        Lw(v0, 0, v0),
        Nop,
        Jr(v0),
        Nop,
        Jr(ra),
        Addiu(v0, zr, 1), // case 0 at 10
        Jr(ra),
        Addiu(v0, zr, 2), // default and case 1 at 12
        Jr(ra),
        Addiu(v0, zr, 3), // case 2 at 14
    };
    // The entries start at word 16, right after the last case's delay slot at 15.
    words.insert(words.end(), entries.begin(), entries.end());
    // A word that is no code address, so the run of entries has a non-address after it.
    words.push_back(Text("end."));
    return words;
}

// The same without a check: the index comes from memory as it is.
std::vector<std::uint32_t> UncheckedSwitch(std::vector<std::uint32_t> entries) {
    // Word 0 becomes a byte load of the index, and the branch becomes a NOP. The index is then
    // still scaled and added, but nothing bounds it.
    std::vector<std::uint32_t> words = CheckedSwitch(3, std::move(entries));
    words[0] = Lbu(a0, 0, a1);
    words[1] = Nop;
    return words;
}

TEST(Structure, JumpTablesHaveTheirAddressEntriesJumpAndTargets) {
    // In the first case the bound of 3 stops the table though a fourth code address follows. In
    // the unchecked cases the table stops at 0x80000000, or at A(17), which lies past the
    // function's end at 15. Where no table is found, words 14 and 15 are reached only through it,
    // so the function ends at 13. In the computed goto, s0 keeps A(24) across the JAL, and the
    // first JR, at 10, is the one recorded.
    const TTableCase cases[] = {
        {"a bound-checked table stops at its bound though code addresses follow",
         CheckedSwitch(3, {A(10), A(12), A(14), A(10)}),
         16,
         3,
         8,
         {0, 15}},
        {"a table without a check runs while its words lead into the function",
         UncheckedSwitch({A(10), A(12), A(14), A(10), A(12), 0x80000000}),
         16,
         5,
         8,
         {0, 15}},
        {"a table without a check stops where the function ends",
         UncheckedSwitch({A(10), A(12), A(14), A(17), A(10)}),
         16,
         3,
         8,
         {0, 15}},
        {"a table that leads out of the image is none",
         CheckedSwitch(3, {A(10), 0x90000000, A(14)}),
         0,
         0,
         8,
         {0, 13}},
        {"a bound that counts a word leading elsewhere makes no table",
         CheckedSwitch(4, {A(10), A(12), A(14), Text("abcd")}),
         0,
         0,
         8,
         {0, 13}},
        {"a computed goto: two jumps through one table, its address built before a call",
         {Prologue,
          SaveRa,
          Lui(s0, Hi(A(24))),
          Addiu(s0, s0, Lo(A(24))),
          Jal(A(22)),
          Nop,
          Lbu(v0, 0, a0),
          Sll(v0, v0, 2),
          Addu(v0, s0, v0),
          Lw(v0, 0, v0),
          Jr(v0),
          Nop,
          Addiu(a0, a0, 1),
          Lbu(v0, 0, a0),
          Sll(v0, v0, 2),
          Addu(v0, s0, v0),
          Lw(v0, 0, v0),
          Jr(v0),
          Nop,
          LoadRa,
          Jr(ra),
          Epilogue, // the second label, at 19
          Jr(ra),
          Nop, // the function called, at 22
          A(12),
          A(19),
          0},
         24,
         2,
         10,
         {0, 21}},
    };
    for (const TTableCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A copy of the words, so the targets can be checked against the raw entry words.
        auto words = c.Words;
        const auto image = Program(words);
        const TProgramStructure structure = AnalyseStructure(*image);
        ExpectSound(structure);
        // A Table of 0 means that no table may be found at all.
        if (c.Table == 0) {
            EXPECT_TRUE(structure.JumpTables().empty());
        } else {
            ASSERT_EQ(structure.JumpTables().size(), 1u);
            const TJumpTable& table = structure.JumpTables()[0];
            EXPECT_EQ(table.Address, A(c.Table));
            EXPECT_EQ(table.Entries, c.Entries);
            EXPECT_EQ(table.Jump, A(c.Jump));
            // Targets gives the entry words in order, one per entry.
            const auto targets = structure.Targets(table);
            ASSERT_EQ(targets.size(), c.Entries);
            for (std::uint32_t k = 0; k < c.Entries; ++k)
                EXPECT_EQ(targets[k], words[c.Table + k]);
            // The table covers every byte of its entries. With 3 entries at 0x80010040, 0x8001004B
            // is still in the table and 0x8001004C is not.
            EXPECT_EQ(structure.JumpTableAt(A(c.Table) + 4 * c.Entries - 1), &table);
            EXPECT_EQ(structure.JumpTableAt(A(c.Table) + 4 * c.Entries), nullptr);
            // An unnamed table is named jtbl_ followed by its address in 8 hex digits.
            EXPECT_EQ(structure.FoundName(A(c.Table)),
                      "jtbl_" + std::string(THexDigits(A(c.Table), 8)));
            // table.Function is the index of the function whose JR uses the table.
            EXPECT_EQ(structure.Functions()[table.Function].Start, A(c.Function.First));
        }
        // The function's extent is checked whether or not a table was expected, since a failed
        // table leaves it shorter.
        const TFunction* function = structure.FunctionAt(A(c.Function.First));
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->Start, A(c.Function.First));
        EXPECT_EQ(function->End, A(c.Function.Last));
    }
}

TEST(Structure, BiosStubsAreFunctionsNamedFromTheBiosTable) {
    // Each stub is three words: t2 is loaded with 0xA0 or 0xB0, a JR through t2 follows, and the
    // delay slot sets t1 to the function number. Both the ADDIU and the ORI forms count.
    const std::vector<std::uint32_t> words = {
        Prologue,
        SaveRa,
        Jal(A(9)),
        Nop,
        Jal(A(12)),
        Nop,
        LoadRa,
        Jr(ra),
        Epilogue,
        Addiu(t2, zr, 0xA0),
        Jr(t2),
        Addiu(t1, zr, 0x3F), // A(3Fh) printf
        Ori(t2, zr, 0xA0),
        Jr(t2),
        Ori(t1, zr, 0x3F), // the same function again
        Addiu(t2, zr, 0xB0),
        Jr(t2),
        Addiu(t1, zr, 0x3D), // B(3Dh), not called
        Addiu(t2, zr, 0xA0),
        Jr(t2),
        Addiu(t1, zr, 0xFF), // past table A's end: unnamed
        Addiu(t2, zr, 0xD0),
        Jr(t2),
        Addiu(t1, zr, 0x3F), // no BIOS table
    };
    const auto image = Program(words);
    const TProgramStructure structure = AnalyseStructure(*image);
    ExpectSound(structure);
    // Confirms the BIOS table's entry that the names below rely on.
    ASSERT_EQ(BiosFunctionName('A', 0x3F), "printf");
    // The name is taken from the table rather than written out, so the case holds whatever that
    // table calls it.
    const std::string putchar(BiosFunctionName('B', 0x3D));
    ASSERT_FALSE(putchar.empty());
    EXPECT_EQ(structure.FoundName(A(9)), "printf");
    // The second stub for the same BIOS function gets a _2 suffix, so names stay unique.
    EXPECT_EQ(structure.FoundName(A(12)), "printf_2");
    EXPECT_EQ(structure.FoundName(A(15)), putchar);
    // A number past table A's end leaves the stub unnamed, so it gets the usual func_ name.
    EXPECT_EQ(structure.FoundName(A(18)), "func_" + std::string(THexDigits(A(18), 8)));
    EXPECT_EQ(structure.FoundAddress("printf_2"), A(12));
    EXPECT_EQ(structure.FoundAddress(putchar), A(15));
    // Every stub is a function of exactly three words, whether it is called or not.
    for (const std::uint32_t stub : {9u, 12u, 15u, 18u}) {
        const TFunction* function = structure.FunctionAt(A(stub));
        ASSERT_NE(function, nullptr) << stub;
        EXPECT_EQ(function->Start, A(stub));
        EXPECT_EQ(function->End, A(stub + 2));
        EXPECT_EQ(function->Origin, TFunctionOrigin::BiosStub);
    }
    // 0xD0 selects no BIOS table, so the same three-word shape must not be taken for a stub.
    const TFunction* notStub = structure.FunctionAt(A(21));
    EXPECT_TRUE(notStub == nullptr || notStub->Origin != TFunctionOrigin::BiosStub);
}

TEST(Structure, StringsAmongTheDataStartOnWordsAndEndInNul) {
    const std::vector<std::uint32_t> words = {
        Lui(a0, Hi(A(5))),
        Jr(ra),
        Addiu(a0, a0, Lo(A(5))), // refers to the data at word 5
        Jr(ra),
        Nop,
        Text("Hell"),
        Text("o\n\"\0"), // 5: with escapes, then padding
        Text("tab\t"),
        Text("x\\y\0"), // 7
        Text("\x83\x51\x81\x5B"),
        Text("\x83\x80\0\0"), // 9: Shift-JIS
        Text("abc\0"),        // 11: three characters: no string
        Text("\x01"
             "bcd"),
        Text("efg\0"), // 12: a control character
        Text("long"),
        Text("er\0\0"), // 14
        Text("no e"),
        Text("nd..")}; // 16: no NUL before the end
    const auto image = Program(words);
    const TProgramStructure structure = AnalyseStructure(*image);
    ExpectSound(structure);
    // Only strings of more than three characters, free of control characters and ending in a NUL,
    // are found. They start on a word and may run over several words.
    EXPECT_EQ(structure.Strings(), (std::vector<std::uint32_t>{A(5), A(7), A(9), A(14)}));
    // A string's words, including the NUL padding of its last word, are all classed as String.
    for (std::uint32_t i = 5; i <= 10; ++i)
        EXPECT_EQ(structure.KindOf(A(i)), TWordKind::String) << i;
    for (const std::uint32_t i : {11u, 12u, 13u, 16u, 17u})
        EXPECT_EQ(structure.KindOf(A(i)), TWordKind::Data) << i;
    // The image ends after word 17, so word 18 is outside it.
    EXPECT_EQ(structure.KindOf(A(18)), TWordKind::Outside);
    // The string at 14 is named though no code refers to it.
    EXPECT_EQ(structure.FoundName(A(14)), "D_" + std::string(THexDigits(A(14), 8)));
    // Only the address the code builds is a data reference; the strings themselves are not.
    EXPECT_EQ(structure.DataReferences(), (std::vector<std::uint32_t>{A(5)}));
}

TEST(Structure, FoundNamesAreUniqueAndFoundAgainByName) {
    // The LUI sits in the JAL's delay slot and the LW comes two words later, with LoadRa between
    // them, yet they still form the pair A(14) + 2.
    const std::vector<std::uint32_t> words = {Prologue,   SaveRa,
                                              Jal(A(8)),  Lui(a0, Hi(A(14) + 2)),
                                              LoadRa,     Lw(a1, Lo(A(14) + 2), a0),
                                              Jr(ra),     Epilogue,
                                              Jr(ra),     Nop,
                                              0x12345678, 0x9ABCDEF0,
                                              0x0FEDCBA9, 0x87654321,
                                              0xCAFEF00D};
    const auto image = Program(words);
    const TProgramStructure structure = AnalyseStructure(*image);
    ExpectSound(structure);
    const std::string main = "func_" + std::string(THexDigits(Base, 8));
    EXPECT_EQ(structure.FoundName(Base), main);
    EXPECT_EQ(structure.FoundAddress(main), Base);
    // A(3) holds the LUI, inside main, so no function starts there and its func_ name resolves to
    // nothing.
    EXPECT_EQ(structure.FoundAddress("func_8001000c"), std::nullopt); // no function there
    // The lookup also accepts lowercase hex digits.
    EXPECT_EQ(structure.FoundAddress("func_80010020"), A(8));         // either case
    // Seven hex digits are not an address name.
    EXPECT_EQ(structure.FoundAddress("func_8001002"), std::nullopt);
    EXPECT_EQ(structure.FoundAddress("main"), std::nullopt);
    // Data that code reads through a LUI pair, at any byte.
    EXPECT_EQ(structure.DataReferences(), (std::vector<std::uint32_t>{A(14) + 2}));
    EXPECT_EQ(structure.FoundAddress("D_" + std::string(THexDigits(A(14) + 2, 8))), A(14) + 2);
    // A word that no code refers to gets no name, though it is still Data.
    EXPECT_EQ(structure.FoundName(A(13)), "");
    EXPECT_EQ(structure.KindOf(A(13)), TWordKind::Data);
    EXPECT_TRUE(structure.IsFunctionStart(A(8)));
    EXPECT_FALSE(structure.IsFunctionStart(A(9)));
    // The delay-slot word belongs to the function that starts at word 8, which is index 1.
    EXPECT_EQ(structure.FunctionIndexAt(A(9)), 1u);
    EXPECT_EQ(structure.FunctionAt(A(10)), nullptr);
    // An address below the image lies in no function.
    EXPECT_EQ(structure.FunctionAt(Base - 4), nullptr);
}

TEST(Structure, ACancelledAnalysisHoldsNothing) {
    std::vector<std::uint32_t> words(200000, Nop);
    words[0] = Jr(ra);
    const auto image = Program(words);
    // The flag is already set, so the analysis stops and keeps no partial result.
    const std::atomic<bool> cancel{true};
    const TProgramStructure structure = AnalyseStructure(*image, &cancel);
    EXPECT_TRUE(structure.Cancelled());
    EXPECT_TRUE(structure.Functions().empty());
    const std::atomic<bool> go{false};
    // Given a clear flag, the same image yields one function: the NOPs after the JR at word 0
    // start nothing.
    const TProgramStructure finished = AnalyseStructure(*image, &go);
    EXPECT_FALSE(finished.Cancelled());
    EXPECT_EQ(finished.Functions().size(), 1u);
}

TEST(Structure, TheInputIsTheWholeWordsOfTheRangeAndThePc0) {
    // Bytes from an address that is no multiple of 4: the analysis starts at the next.
    auto image = testing::ByteImage(Base + 2, std::vector<std::uint8_t>(4 * 5 + 3, 0));
    // The header-rank pc0 gives the entry, while the imported pc0 at Base + 12 is passed over.
    image->Symbols.Add(Base + 8, "pc0", "Program Counter");
    image->Symbols.Add(Base + 12, "pc0", "imported, not the header's", TSymbolRank::Imported);
    // Only this symbol carries a size, so it is the one sized name; the imported pc0 has none.
    image->Symbols.Add(Base + 12, "f", "", TSymbolRank::Imported, 8);
    const TStructureInput input = StructureInput(*image);
    // 23 bytes from Base + 2 run to Base + 24. The first whole word is at Base + 4, and the last
    // whole word ends before Base + 24, so there are 5 words.
    EXPECT_EQ(input.First, Base + 4);
    EXPECT_EQ(input.Words.size(), 5u);
    EXPECT_EQ(input.Entry, Base + 8);
    ASSERT_EQ(input.SizedNames.size(), 1u);
    EXPECT_EQ(input.SizedNames[0].Address, Base + 12);
    EXPECT_EQ(input.SizedNames[0].Size, 8u);

    // Three bytes hold no whole word, so the input is empty and the analysis finds no functions.
    const auto empty = testing::ByteImage(Base, {1, 2, 3});
    EXPECT_TRUE(StructureInput(*empty).Words.empty());
    EXPECT_TRUE(AnalyseStructure(*empty).Functions().empty());
}

} // namespace
} // namespace kelpo
