/*
 * Checks TR3000's decoder against tables of expected results: each row gives the address and
 * instruction word to set, then the text, color and branch target that Decode must produce.
 * ExpectCases runs all rows of a table through one decoder, so the tables also check what state
 * carries from one word to the next, above all Target. Further tests call parts of the decoder
 * directly: DecodePrimary and DecodeRegImm with fields set by hand, and RegisterName,
 * FormatOffset, FormatTarget and BranchTarget.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "r3000/decoder/R3000.h"

namespace kelpo {
namespace {

constexpr std::uint32_t Base = 0x80010000;

// One expected decode. Target is read only when HasTarget is true; rows without a target give 0
// there, and it is ignored.
struct TCase {
    std::uint32_t Address;
    std::uint32_t Word;
    const char* Text;
    std::uint32_t Color;
    bool HasTarget;
    std::uint32_t Target;
};

// Runs the rows in order through the same decoder, so a row's result may depend on the rows before
// it.
void ExpectCases(const TCase* begin, const TCase* end) {
    TR3000 decoder;
    for (const TCase* row = begin; row != end; ++row) {
        decoder.InstrAddress = row->Address;
        decoder.InstrWord = row->Word;
        // Taken before Decode so that a row without a target can check that Target still holds
        // what an earlier row left there.
        const std::uint32_t targetBefore = decoder.Target;
        decoder.Decode();
        // The trace is declared after Decode, yet it still labels every failure below with the
        // word and address in hex.
        SCOPED_TRACE(::testing::Message() << std::hex << std::uppercase << "word 0x" << row->Word
                                          << " at 0x" << row->Address);
        EXPECT_EQ(decoder.DecodedText, row->Text);
        EXPECT_EQ(decoder.TextColor, row->Color);
        EXPECT_EQ(decoder.HasTarget, row->HasTarget);
        // A word without a target leaves the last one in place.
        EXPECT_EQ(decoder.Target, row->HasTarget ? row->Target : targetBefore);
    }
}

// Lets a test pass a whole static array, with N taken from the array's type.
template <std::size_t N> void ExpectCases(const TCase (&rows)[N]) {
    ExpectCases(rows, rows + N);
}

// Worked example: 0x00000040 has shift field (word >> 6) & 0x1F = 1, so SLL shows 0x01. BREAK
// shows bits 6-25 as five hex digits: 0x0001000D >> 6 gives 0x00400.
TEST(DecoderTest, RegisterFormatGroup) {
    static constexpr TCase Rows[] = {
        {Base, 0x00000000, "NOOP", 0x800080, false, 0},
        {Base, 0x00000040, "SLL zr, zr, 0x01", 0x000000, false, 0},
        {Base, 0x00042083, "SRA a0, a0, 0x02", 0x000000, false, 0},
        {Base, 0x00851021, "ADDU v0, a0, a1", 0x000000, false, 0},
        {Base, 0x0085102A, "SLT v0, a0, a1", 0x000000, false, 0},
        {Base, 0x00A41004, "SLLV v0, a0, a1", 0x000000, false, 0},
        {Base, 0x00A41007, "SRAV v0, a0, a1", 0x000000, false, 0},
        {Base, 0x0085001A, "DIV a0, a1", 0x000000, false, 0},
        {Base, 0x00001012, "MFLO v0", 0x000000, false, 0},
        {Base, 0x00800011, "MTHI a0", 0x0000FF, false, 0},
        {Base, 0x03E00008, "JR ra", 0x0000FF, false, 0},
        {Base, 0x0040F809, "JALR ra, v0", 0x0000FF, false, 0},
        {Base, 0x0001000D, "BREAK 0x00400", 0x008000, false, 0},
        {Base, 0x03FFFFCD, "BREAK 0xFFFFF", 0x008000, false, 0},
        {Base, 0x0000000C, "System Call", 0x00FFFF, false, 0},
        {Base, 0x00000001, "Unknown Opcode", 0xFFFFFF, false, 0},
        {Base, 0x00000028, "Unknown Opcode", 0xFFFFFF, false, 0},
    };
    ExpectCases(Rows);
}

// A branch target is the delay slot plus the sign-extended offset times four: BNE 0x14850003 at
// 0x80010000 gives 0x80010004 + 3*4 = 0x80010010. A jump keeps the top four bits of the delay
// slot: JAL at 0x8FFFFFFC has its slot at 0x90000000, and index 0x10 adds 0x40. A negative load
// offset prints as -0004, while ADDIU prints its raw 0xFFE8.
TEST(DecoderTest, ImmediateBranchAndJumpGroups) {
    static constexpr TCase Rows[] = {
        {Base, 0x08004000, "J 0x80010000", 0x0000FF, true, 0x80010000},
        {Base, 0x0FFFFFFF, "JAL 0x8FFFFFFC", 0x0000FF, true, 0x8FFFFFFC},
        {Base, 0x1000FFFF, "BEQ zr, zr, 0x80010000", 0x0000FF, true, 0x80010000},
        {Base, 0x14850003, "BNE a0, a1, 0x80010010", 0x0000FF, true, 0x80010010},
        {Base, 0x1880FFFE, "BLEZ a0, 0x8000FFFC", 0x0000FF, true, 0x8000FFFC},
        {Base, 0x04800003, "BLTZ a0, 0x80010010", 0x000000, true, 0x80010010},
        {Base, 0x0481FFFF, "BGEZ a0, 0x80010000", 0x000000, true, 0x80010000},
        {Base, 0x04910003, "BGEZAL a0, 0x80010010", 0x000000, true, 0x80010010},
        {Base, 0x27BDFFE8, "ADDIU sp, sp, 0xFFE8", 0x000000, false, 0},
        {Base, 0x3C088001, "LUI t0, 0x8001", 0x000000, false, 0},
        {Base, 0x8FBFFFFC, "LW ra, -0004(sp)", 0x000000, false, 0},
        {Base, 0xAFBF0014, "SW ra, 0x0014(sp)", 0x000000, false, 0},
        // SH is a store, shown like SB and SW.
        {Base, 0xA4A2FFFC, "SH v0, -0004(a1)", 0x000000, false, 0},
        {0, 0xA4A2FFFC, "SH v0, -0004(a1)", 0x000000, false, 0},
        {Base, 0x04020001, "Unknown Opcode", 0xFFFFFF, false, 0},
        {Base, 0x9C820010, "Unknown Opcode", 0xFFFFFF, false, 0},
        // Targets wrap modulo 2^32 both ways.
        {0, 0x04008000, "BLTZ zr, 0xFFFE0004", 0x000000, true, 0xFFFE0004},
        {0xFFFFFFFC, 0x08000000, "J 0x00000000", 0x0000FF, true, 0x00000000},
        {0xFFFFFFFC, 0x1000FFFF, "BEQ zr, zr, 0xFFFFFFFC", 0x0000FF, true, 0xFFFFFFFC},
        {0xFFFFFFFC, 0x10000000, "BEQ zr, zr, 0x00000000", 0x0000FF, true, 0x00000000},
        // The jump region is the delay slot's, not the jump's own.
        {0x8FFFFFFC, 0x0C000010, "JAL 0x90000040", 0x0000FF, true, 0x90000040},
    };
    ExpectCases(Rows);
}

// Without the gte option, coprocessor moves use CPU names for the register field (MFC0 0x40026000
// has rd = 12, shown as t4). COPz prints the low 25 bits as seven hex digits, and both rs = 6
// (0x48C24000) and rs = 8 (0x49000003) stay unknown.
TEST(DecoderTest, CoprocessorGroup) {
    static constexpr TCase Rows[] = {
        {Base, 0x40026000, "MFC0 v0, t4", 0xFF0000, false, 0},
        {Base, 0x40826000, "MTC0 v0, t4", 0xFF0000, false, 0},
        {Base, 0x48424000, "CFC2 v0, t0", 0xFF0000, false, 0},
        {Base, 0x4802F800, "MFC2 v0, ra", 0xFF0000, false, 0},
        {Base, 0x4A180001, "COP2 0x0180001", 0x800000, false, 0},
        {Base, 0x42000010, "COP0 0x0000010", 0x800000, false, 0},
        {Base, 0xC8800004, "LWC2 zr, 0x0004(a0)", 0xFF0000, false, 0},
        {Base, 0xEBA1FFFC, "SWC2 at, -0004(sp)", 0xFF0000, false, 0},
        {Base, 0x48C24000, "Unknown Opcode", 0xFFFFFF, false, 0},
        {Base, 0x49000003, "Unknown Opcode", 0xFFFFFF, false, 0},
        {Base, 0xD0800000, "Unknown Opcode", 0xFFFFFF, false, 0},
    };
    ExpectCases(Rows);
}

// Primary opcode 63 has no entry, so the fallback text and color appear and HasTarget stays false.
TEST(DecoderTest, UnknownPrimaryOpcodeIsWhiteWithoutTarget) {
    static constexpr TCase Rows[] = {
        {Base, 0xFC000000, "Unknown Opcode", 0xFFFFFF, false, 0},
    };
    ExpectCases(Rows);
}

// HasTarget is cleared for each word, but after ADDIU, which has no target, Target still holds the
// BNE's 0x80010010.
TEST(DecoderTest, TargetOutlivesTheWordsWithoutOne) {
    TR3000 decoder;
    decoder.InstrAddress = Base;
    decoder.InstrWord = 0x14850003; // BNE a0, a1, 0x80010010
    decoder.Decode();
    ASSERT_TRUE(decoder.HasTarget);
    decoder.InstrWord = 0x27BDFFE8;
    decoder.Decode();
    EXPECT_FALSE(decoder.HasTarget);
    EXPECT_EQ(decoder.Target, 0x80010010U);
    EXPECT_EQ(decoder.DecodedText, "ADDIU sp, sp, 0xFFE8");
}

// DecodePrimary works from the Opcode field rather than from the word, so the test sets Opcode to
// 43 by hand. DecodeRegImm then finds no entry for condition 2 and leaves the SW text and its
// Black color in place instead of writing the unknown text.
TEST(DecoderTest, GroupEntriesSetTheTextOnlyForWordsTheyKnow) {
    TR3000 decoder;
    decoder.InstrAddress = Base;
    decoder.InstrWord = 0x8FBFFFFC; // LW ra, -0004(sp)
    decoder.Decode();
    decoder.InstrWord = 0xAFBF0014;
    decoder.Opcode = 43;
    decoder.DecodePrimary();
    EXPECT_EQ(decoder.DecodedText, "SW ra, 0x0014(sp)");
    decoder.InstrWord = 0x04020001; // no REGIMM condition 2
    decoder.DecodeRegImm();
    EXPECT_EQ(decoder.DecodedText, "SW ra, 0x0014(sp)");
    EXPECT_EQ(decoder.TextColor, TR3000::Black);
}

TEST(DecoderTest, NewDecoderStartsEmpty) {
    const TR3000 decoder;
    EXPECT_FALSE(decoder.HasTarget);
    EXPECT_TRUE(decoder.DecodedText.empty());
    EXPECT_EQ(decoder.TextColor, 0U);
    EXPECT_EQ(decoder.Target, 0U);
}

// Numbers past 31 fall back to R followed by the decimal number.
TEST(DecoderTest, RegisterNames) {
    static const char* const Names[32] = {"zr", "at", "v0", "v1", "a0", "a1", "a2", "a3",
                                          "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
                                          "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7",
                                          "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};
    for (int number = 0; number < 32; ++number) {
        EXPECT_EQ(TR3000::RegisterName(number), Names[number]) << "register " << number;
    }
    EXPECT_EQ(TR3000::RegisterName(32), "R32");
    EXPECT_EQ(TR3000::RegisterName(100), "R100");
}

// An offset of 0x8000 or more prints as a minus sign and the magnitude in four hex digits, without
// 0x: 0x10000 - 0xFFFC = 4 gives -0004. Smaller offsets keep the 0x prefix.
TEST(DecoderTest, FormatOffsetAndTarget) {
    EXPECT_EQ(TR3000::FormatOffset(0x7FFF), "0x7FFF");
    EXPECT_EQ(TR3000::FormatOffset(0x8000), "-8000");
    EXPECT_EQ(TR3000::FormatOffset(0xFFFC), "-0004");
    EXPECT_EQ(TR3000::FormatOffset(0xFFFF), "-0001");
    EXPECT_EQ(TR3000::FormatOffset(0), "0x0000");
    EXPECT_EQ(TR3000::FormatTarget(0x80010008), "0x80010008");
    EXPECT_EQ(TR3000::FormatTarget(0), "0x00000000");
}

TEST(DecoderTest, BranchTargetWrapsModulo32Bits) {
    struct TRow {
        std::uint32_t Address;
        std::uint16_t Offset;
        std::uint32_t Target;
    };
    // In the last row, 0xFFFFFFF0 + 4 + 0x7FFF*4 = 0xFFFFFFF4 + 0x1FFFC passes 2^32, which leaves
    // 0x0001FFF0.
    static constexpr TRow Rows[] = {
        {0x80010000, 0xFFFF, 0x80010000}, {0x80010000, 0x0001, 0x80010008}, {0, 0x8000, 0xFFFE0004},
        {0xFFFFFFFC, 0x0000, 0x00000000}, {0xFFFFFFF0, 0x7FFF, 0x0001FFF0},
    };
    TR3000 decoder;
    for (const TRow& row : Rows) {
        decoder.InstrAddress = row.Address;
        EXPECT_EQ(decoder.BranchTarget(row.Offset), row.Target)
            << std::hex << "offset " << row.Offset << " at " << row.Address;
    }
}

} // namespace
} // namespace kelpo
