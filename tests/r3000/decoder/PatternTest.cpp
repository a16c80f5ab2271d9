// The register-format and coprocessor groups select by comparing IntToBin digit strings
// with patterns, every later match overwriting an earlier one. These tests replay that
// technique, with the patterns as the instruction lists give them, over every value of
// the compared fields and check that Decode comes to the same instruction.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "base/hextext/HexText.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {
namespace {

// Pairs a six-digit pattern with the text a matching word must begin with. Where operands follow,
// the start ends in a space or "0x", so "ADD " cannot be met by an "ADDU ..." text.
struct TPatternRow {
    const char* Pattern;
    const char* Start; // how the text of the instruction starts
};

// Each pattern appears once, so at most one row matches a word, and the overwriting loop below
// does not depend on row order.
constexpr TPatternRow SpecialRows[] = {
    {"100000", "ADD "},  {"100001", "ADDU "},  {"100100", "AND "},  {"001101", "BREAK 0x"},
    {"011010", "DIV "},  {"011011", "DIVU "},  {"001001", "JALR "}, {"001000", "JR "},
    {"010000", "MFHI "}, {"010010", "MFLO "},  {"010001", "MTHI "}, {"010011", "MTLO "},
    {"011000", "MULT "}, {"011001", "MULTU "}, {"100111", "NOR "},  {"100101", "OR "},
    {"000000", "SLL "},  {"000100", "SLLV "},  {"101010", "SLT "},  {"101011", "SLTU "},
    {"000011", "SRA "},  {"000111", "SRAV "},  {"000010", "SRL "},  {"000110", "SRLV "},
    {"100010", "SUB "},  {"100011", "SUBU "},  {"100110", "XOR "},  {"001100", "System Call"},
};

// True when text begins with start. A text shorter than start compares unequal, and an empty start
// always matches.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(PatternTest, RegisterFormatGroupMatchesThePatternSequence) {
    std::mt19937 random(3);
    TR3000 decoder;
    // 64 function codes with 64 words each gives 4096 words, the same on every run because the
    // seed is fixed.
    for (std::uint32_t funct = 0; funct < 64; ++funct) {
        for (int sample = 0; sample < 64; ++sample) {
            // The first sample of each code has every other field zero.
            const std::uint32_t word = (sample == 0 ? 0U : (random() & 0x03FFFFC0U)) | funct;
            std::string expected = "Unknown Opcode";
            // Only the six function bits take part. With funct 13, the digits must read 001101 to
            // select BREAK.
            const std::string bits = IntToBin(static_cast<std::int32_t>(word & 0x3F), 6);
            for (const TPatternRow& row : SpecialRows) {
                if (bits == row.Pattern) expected = row.Start;
            }
            // A wholly zero word matches SLL's 000000 but reads as NOOP, so this check must come
            // after the pattern loop.
            if (word == 0) expected = "NOOP";

            decoder.InstrAddress = random();
            decoder.InstrWord = word;
            decoder.Decode();
            EXPECT_TRUE(StartsWith(decoder.DecodedText, expected))
                << std::hex << "word 0x" << word << ": '" << decoder.DecodedText << "', expected '"
                << expected << "...'";
            // The fields are split for every word, known or not: bits 21-25 give rs, bits 16-20
            // rt, bits 11-15 rd and bits 6-10 the shift.
            EXPECT_EQ(decoder.SpecFunctBits, bits);
            EXPECT_EQ(decoder.SpecFunct, static_cast<int>(funct));
            EXPECT_EQ(decoder.SpecRs, static_cast<int>((word >> 21) & 0x1F));
            EXPECT_EQ(decoder.SpecRt, static_cast<int>((word >> 16) & 0x1F));
            EXPECT_EQ(decoder.SpecRd, static_cast<int>((word >> 11) & 0x1F));
            EXPECT_EQ(decoder.SpecShift, static_cast<int>((word >> 6) & 0x1F));
        }
    }
}

// Primary opcodes that an earlier group owns; the coprocessor group never sees them.
bool IsEarlierGroupOpcode(std::uint32_t opcode) {
    // Leaves opcodes 16-31, 39, 44, 45, 47 and 48-63 for the coprocessor group.
    return opcode <= 15 || (opcode >= 32 && opcode <= 38) || (opcode >= 40 && opcode <= 43) ||
           opcode == 46;
}

TEST(PatternTest, CoprocessorGroupMatchesThePatternSequence) {
    std::mt19937 random(5);
    TR3000 decoder;
    for (std::uint32_t opcode = 0; opcode < 64; ++opcode) {
        if (IsEarlierGroupOpcode(opcode)) continue;
        for (std::uint32_t rs = 0; rs < 32; ++rs) {
            for (int sample = 0; sample < 8; ++sample) {
                // The loop fixes rs. The rt bits, the rd bits and the 16-bit value come from the
                // low 21 random bits.
                const std::uint32_t word = (opcode << 26) | (rs << 21) | (random() & 0x001FFFFF);
                // The coprocessor number is the opcode's low two bits. Opcode 50 gives z 2, and
                // its high digits 1100 give LWC2.
                const std::string z = std::to_string(opcode & 3);
                std::string expected = "Unknown Opcode";
                const std::string high = IntToBin(static_cast<std::int32_t>(word >> 28), 4);
                if (high == "1100") expected = "LWC" + z + " ";
                if (high == "1110") expected = "SWC" + z + " ";
                // High digits 0100 are opcodes 16-19, as 1100 covers 48-51 and 1110 covers 56-59.
                if (high == "0100") {
                    const std::string middle = IntToBin(static_cast<std::int32_t>(rs), 5);
                    if (middle == "00000") expected = "MFC" + z + " ";
                    if (middle == "00010") expected = "CFC" + z + " ";
                    if (middle == "00100") expected = "MTC" + z + " ";
                    // Bit 25 is the top bit of rs, so rs 16-31 give COP, rs 0, 2 and 4 give the
                    // moves, and any other rs stays Unknown Opcode.
                    if (word & 0x02000000) expected = "COP" + z + " 0x";
                }

                decoder.InstrWord = word;
                decoder.Decode();
                EXPECT_TRUE(StartsWith(decoder.DecodedText, expected))
                    << std::hex << "word 0x" << word << ": '" << decoder.DecodedText
                    << "', expected '" << expected << "...'";
                // These fields are set even for the words that stay unknown.
                EXPECT_EQ(decoder.CopNumber, static_cast<int>(opcode & 3));
                EXPECT_EQ(decoder.CopRs, static_cast<int>(rs));
                EXPECT_EQ(decoder.CopRt, static_cast<int>((word >> 16) & 0x1F));
                EXPECT_EQ(decoder.CopValue, static_cast<int>(word & 0xFFFF));
            }
        }
    }
}

TEST(PatternTest, GroupsSetTheirFieldsEvenForWordsTheyDoNotKnow) {
    TR3000 decoder;
    // SPECIAL function 0x28 is unknown: every later group still runs and splits the word.
    decoder.InstrWord = 0x00A4F828 | (3U << 6);
    decoder.Decode();
    EXPECT_EQ(decoder.DecodedText, "Unknown Opcode");
    EXPECT_FALSE(decoder.Handled);
    EXPECT_EQ(decoder.SpecFunctBits, "101000");
    EXPECT_EQ(decoder.SpecRs, 5);
    EXPECT_EQ(decoder.SpecRt, 4);
    EXPECT_EQ(decoder.SpecRd, 31);
    EXPECT_EQ(decoder.SpecShift, 3);
    EXPECT_EQ(decoder.ImmRs, 5);
    EXPECT_EQ(decoder.ImmRt, 4);
    EXPECT_EQ(decoder.ImmValue, 0xF8E8);
    EXPECT_EQ(decoder.CopNumber, 0);
    EXPECT_EQ(decoder.CopValue, 0xF8E8);
    EXPECT_EQ(decoder.Opcode, 0);
    // Byte0 is the lowest byte of the word and Byte3 the highest.
    EXPECT_EQ(decoder.Byte0, 0xE8);
    EXPECT_EQ(decoder.Byte1, 0xF8);
    EXPECT_EQ(decoder.Byte2, 0xA4);
    EXPECT_EQ(decoder.Byte3, 0x00);

    // An unknown REGIMM condition, and CTC2 reaching the coprocessor operations.
    decoder.InstrWord = 0x04A2FFFF;
    decoder.Decode();
    EXPECT_EQ(decoder.RegImmRs, 5);
    EXPECT_EQ(decoder.RegImmRt, 2);
    EXPECT_EQ(decoder.RegImmValue, 0xFFFF);
    // Opcode 18 is COP2 and rs 6 is none of MFC, CFC or MTC. With default options the text is
    // unknown, yet rd 31 is still split out.
    decoder.InstrWord = 0x48C2F800;
    decoder.Decode();
    EXPECT_EQ(decoder.DecodedText, "Unknown Opcode");
    EXPECT_EQ(decoder.CopRd, 31);
    EXPECT_EQ(decoder.Opcode, 18);
}

} // namespace
} // namespace kelpo
