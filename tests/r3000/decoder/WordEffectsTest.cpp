// What a word writes and whether it branches, as the annotations read the words around a
// line.

#include <gtest/gtest.h>

#include <cstdint>

#include "WordSample.h"
#include "r3000/decoder/R3000.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {
namespace {

TEST(WordEffectsTest, WhatEachKindOfWordWrites) {
    // In brace order, Effects holds whether the word is known, the register it writes (0 for none,
    // as for stores, DIV or MTC2) and whether it branches.
    struct TRow {
        std::uint32_t Word;
        const char* Text; // with gte, for the reader
        TWordEffects Effects;
    };
    // JALR writes its rd, so JALR t1, t2 gives 9 and JALR ra, v0 gives 31. JAL and BGEZAL write
    // 31, and each Unknown Opcode row has false, 0, false.
    static constexpr TRow Rows[] = {
        {0x00000000, "NOOP", {true, 0, false}},
        {0x00851021, "ADDU v0, a0, a1", {true, 2, false}},
        {0x00042083, "SRA a0, a0, 0x02", {true, 4, false}},
        {0x0085001A, "DIV a0, a1", {true, 0, false}},
        {0x00001012, "MFLO v0", {true, 2, false}},
        {0x00800011, "MTHI a0", {true, 0, false}},
        {0x03E00008, "JR ra", {true, 0, true}},
        {0x0040F809, "JALR ra, v0", {true, 31, true}},
        {0x01404809, "JALR t1, t2", {true, 9, true}},
        {0x0000000C, "System Call", {true, 0, false}},
        {0x0001000D, "BREAK 0x00400", {true, 0, false}},
        {0x00000001, "Unknown Opcode", {false, 0, false}},
        {0x08004000, "J 0x80010000", {true, 0, true}},
        {0x0C004000, "JAL 0x80010000", {true, 31, true}},
        {0x14850003, "BNE a0, a1, 0x80010010", {true, 0, true}},
        {0x04800003, "BLTZ a0, 0x80010010", {true, 0, true}},
        {0x04910003, "BGEZAL a0, 0x80010010", {true, 31, true}},
        {0x04020001, "Unknown Opcode", {false, 0, false}},
        {0x27BDFFE8, "ADDIU sp, sp, 0xFFE8", {true, 29, false}},
        {0x3C088001, "LUI t0, 0x8001", {true, 8, false}},
        {0x8FBFFFFC, "LW ra, -0004(sp)", {true, 31, false}},
        {0xAFBF0014, "SW ra, 0x0014(sp)", {true, 0, false}},
        {0xA4A2FFFC, "SH v0, -0004(a1)", {true, 0, false}},
        {0x9C820010, "Unknown Opcode", {false, 0, false}},
        {0x48023000, "MFC2 v0, rgb", {true, 2, false}},
        {0x48424000, "CFC2 v0, l11l12", {true, 2, false}},
        {0x48C8F800, "CTC2 t0, flag", {true, 0, false}},
        {0x4882F800, "MTC2 v0, lzcr", {true, 0, false}},
        {0xC8890004, "LWC2 ir1, 0x0004(a0)", {true, 0, false}},
        {0x49000002, "BC2F 0x8001000C", {true, 0, true}},
        {0x49020000, "Unknown Opcode", {false, 0, false}},
        {0x4A180001, "RTPS sf", {true, 0, false}},
        {0x42000010, "RFE", {true, 0, false}},
        {0xD0800000, "Unknown Opcode", {false, 0, false}},
    };
    TR3000 decoder;
    // Gte is on so that the COP2 rows, such as MFC2 and RTPS, read as their texts show.
    decoder.Options.Gte = true;
    for (const TRow& row : Rows) {
        // Targets are reckoned from here. J 0x08004000 carries 0x4000, which shifted left by 2 is
        // 0x10000, placed within the region of 0x80010000.
        decoder.InstrAddress = 0x80010000;
        decoder.InstrWord = row.Word;
        decoder.Decode();
        EXPECT_EQ(decoder.DecodedText, row.Text);
        // WordEffects sees only the word, never the address or the options.
        const TWordEffects effects = WordEffects(row.Word);
        EXPECT_EQ(effects.Known, row.Effects.Known) << row.Text;
        EXPECT_EQ(effects.Written, row.Effects.Written) << row.Text;
        EXPECT_EQ(effects.Branches, row.Effects.Branches) << row.Text;
    }
}

// The words it knows are the words the decoder reads with gte, and those with a fixed
// target or a jump through a register branch.
TEST(WordEffectsTest, KnowsTheWordsTheDecoderKnows) {
    TR3000 decoder;
    decoder.Options.Gte = true;
    unsigned failures = 0;
    // The address is never set here, since only whether a target exists matters, not where it is.
    for (const std::uint32_t word : testing::CoverageWords(32, 31)) {
        decoder.InstrWord = word;
        decoder.Decode();
        const TWordEffects effects = WordEffects(word);
        const bool known = decoder.DecodedText != "Unknown Opcode";
        // JR and JALR jump to a register's value, so they are counted as branches by their text
        // rather than through HasTarget.
        const bool jumpsThroughRegister =
            decoder.DecodedText.starts_with("JR ") || decoder.DecodedText.starts_with("JALR ");
        const bool branches = decoder.HasTarget || jumpsThroughRegister;
        // Only known and branches are compared. The written register is checked by the rows of the
        // previous test.
        if (effects.Known != known || effects.Branches != branches) {
            ADD_FAILURE() << std::hex << "word 0x" << word << " '" << decoder.DecodedText
                          << "': known " << effects.Known << ", branches " << effects.Branches;
            // At most 20 failures are reported before the loop stops.
            if (++failures == 20) break;
        }
    }
}

} // namespace
} // namespace kelpo
