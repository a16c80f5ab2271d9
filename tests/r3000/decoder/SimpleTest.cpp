// The simplified mnemonics: which words they stand for, what they record, and that they
// change nothing else of a decode.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "WordSample.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {
namespace {

// All rows decode at this address. A branch offset of 3 gives 0x80010000 + 4 + 3 × 4 = 0x80010010,
// and 0xFFFF (-1) gives the address itself.
constexpr std::uint32_t Base = 0x80010000;

// Builds the operand recorded for a CPU register, with its values in the order the braces give.
constexpr TOperand Cpu(std::uint8_t number) {
    return {TOperandKind::CpuRegister, false, number, 0};
}
// isSigned mirrors how the value is written: ADDIU's immediate is signed, ORI's is not.
constexpr TOperand Immediate(std::uint32_t value, bool isSigned) {
    return {TOperandKind::Immediate, isSigned, 0, value};
}
constexpr TOperand Target(std::uint32_t address) {
    return {TOperandKind::Target, false, 0, address};
}

// One word, its whole simplified text, its colour and the operands recorded for it.
struct TCase {
    std::uint32_t Word;
    const char* Text;
    std::uint32_t Color;
    std::vector<TOperand> Operands;
};

TEST(SimpleTest, WordsTheSimplifiedMnemonicsStandFor) {
    // 0x02402021 is ADDU with rs 18 (s2), rt 0 and rd 4 (a0), so it reads MOVE a0, s2. 0x2404FFFF
    // is ADDIU, whose 0xFFFF sign-extends to 0xFFFFFFFF and is written -0001.
    const TCase Rows[] = {
        {0x00000000, "NOP", TR3000::Purple, {}},
        // ADDU or OR with zr as either source.
        {0x02402021, "MOVE a0, s2", TR3000::Black, {Cpu(4), Cpu(18)}},
        {0x00122021, "MOVE a0, s2", TR3000::Black, {Cpu(4), Cpu(18)}},
        {0x02402025, "MOVE a0, s2", TR3000::Black, {Cpu(4), Cpu(18)}},
        {0x00122025, "MOVE a0, s2", TR3000::Black, {Cpu(4), Cpu(18)}},
        {0x00002021, "MOVE a0, zr", TR3000::Black, {Cpu(4), Cpu(0)}},
        // ADDIU's immediate signed, as the offsets are written; ORI's as it stands.
        {0x24040010, "LI a0, 0x0010", TR3000::Black, {Cpu(4), Immediate(0x10, true)}},
        {0x2404FFFF, "LI a0, -0001", TR3000::Black, {Cpu(4), Immediate(0xFFFFFFFF, true)}},
        {0x24048000, "LI a0, -8000", TR3000::Black, {Cpu(4), Immediate(0xFFFF8000, true)}},
        {0x34040010, "LI a0, 0x0010", TR3000::Black, {Cpu(4), Immediate(0x10, false)}},
        {0x3404FFFF, "LI a0, 0xFFFF", TR3000::Black, {Cpu(4), Immediate(0xFFFF, false)}},
        // Branches keep their colour and their target.
        {0x1000FFFF, "B 0x80010000", TR3000::Red, {Target(0x80010000)}},
        {0x04110003, "BAL 0x80010010", TR3000::Black, {Target(0x80010010)}},
        {0x10800003, "BEQZ a0, 0x80010010", TR3000::Red, {Cpu(4), Target(0x80010010)}},
        {0x10040003, "BEQZ a0, 0x80010010", TR3000::Red, {Cpu(4), Target(0x80010010)}},
        {0x14800003, "BNEZ a0, 0x80010010", TR3000::Red, {Cpu(4), Target(0x80010010)}},
        {0x14040003, "BNEZ a0, 0x80010010", TR3000::Red, {Cpu(4), Target(0x80010010)}},
        {0x14000003, "BNEZ zr, 0x80010010", TR3000::Red, {Cpu(0), Target(0x80010010)}},
        {0x00052023, "NEGU a0, a1", TR3000::Black, {Cpu(4), Cpu(5)}},
        {0x00A02027, "NOT a0, a1", TR3000::Black, {Cpu(4), Cpu(5)}},
        {0x00052027, "NOT a0, a1", TR3000::Black, {Cpu(4), Cpu(5)}},
        // Near misses stay as they are.
        {0x00852021, "ADDU a0, a0, a1", TR3000::Black, {Cpu(4), Cpu(4), Cpu(5)}},
        {0x00A02023, "SUBU a0, a1, zr", TR3000::Black, {Cpu(4), Cpu(5), Cpu(0)}},
        {0x00052024, "AND a0, zr, a1", TR3000::Black, {Cpu(4), Cpu(0), Cpu(5)}},
        {0x20040010, "ADDI a0, zr, 0x0010", TR3000::Black, {Cpu(4), Cpu(0), Immediate(0x10, true)}},
        {0x04100003, "BLTZAL zr, 0x80010010", TR3000::Black, {Cpu(0), Target(0x80010010)}},
        {0x04310003, "BGEZAL at, 0x80010010", TR3000::Black, {Cpu(1), Target(0x80010010)}},
        {0x00000040, "SLL zr, zr, 0x01", TR3000::Black, {Cpu(0), Cpu(0), Immediate(1, false)}},
    };
    TR3000 decoder;
    // Simple turns the simplified mnemonics on. The address is set once because every row's target
    // is reckoned from Base.
    decoder.Options.Simple = true;
    decoder.InstrAddress = Base;
    for (const TCase& row : Rows) {
        decoder.InstrWord = row.Word;
        decoder.Decode();
        SCOPED_TRACE(::testing::Message() << std::hex << "word 0x" << row.Word);
        EXPECT_EQ(decoder.DecodedText, row.Text);
        EXPECT_EQ(decoder.TextColor, row.Color);
        // Only the first OperandCount entries of Operands belong to this decode.
        EXPECT_EQ(std::vector<TOperand>(decoder.Operands, decoder.Operands + decoder.OperandCount),
                  row.Operands);
    }

    // Off unless asked for, and not one of the PlayStation options.
    TDecodingOptions psx;
    std::string badName;
    // psx must be accepted as an option name for the loop below to test anything.
    ASSERT_TRUE(AddDecodingOptions("psx", psx, badName));
    // Neither the default options nor the psx set turn Simple on, so a zero word still reads NOOP
    // and ADDU keeps its three operands.
    for (const TDecodingOptions options : {TDecodingOptions{}, psx}) {
        TR3000 plain;
        plain.Options = options;
        plain.InstrWord = 0;
        plain.Decode();
        EXPECT_EQ(plain.DecodedText, "NOOP");
        plain.InstrWord = 0x02402021;
        plain.Decode();
        EXPECT_EQ(plain.DecodedText, "ADDU a0, s2, zr");
    }
}

// Over a broad sample, with and without the gte option: a word's simplified text differs
// from its plain one only in the words they stand for; the colour and the target stay, the
// link still covers the target's text, and written in place the text is the same.
TEST(SimpleTest, OnlyTheTextOfTheWordsTheyStandForChanges) {
    // These are the mnemonics a changed text may begin with, and the sample must reach every one
    // of them, as the check at the end demands.
    const std::set<std::string> simplified = {"NOP",  "MOVE", "LI",   "B",  "BAL",
                                              "BEQZ", "BNEZ", "NEGU", "NOT"};
    // 32 samples give 624 × 32 = 19968 words before the two added below.
    std::vector<std::uint32_t> words = testing::CoverageWords(32, 6);
    // BGEZAL zr, which random registers seldom give.
    words.insert(words.end(), {0x04110000, 0x0411FFFF});
    std::set<std::string> met;
    for (const bool gteOption : {false, true}) {
        TR3000 plain, simple, inPlace;
        plain.Options.Gte = simple.Options.Gte = inPlace.Options.Gte = gteOption;
        simple.Options.Simple = inPlace.Options.Simple = true;
        std::vector<char> room(TTextBuilder::Whole);
        // 19970 words of 4 bytes each run well past 0x8000 bytes, so the addresses wrap from
        // 0xFFFFFFFC to 0 partway through.
        std::uint32_t address = 0xFFFF8000;
        unsigned failures = 0;
        for (const std::uint32_t word : words) {
            address += 4;
            // All three decoders see the same address and word. Only plain has Simple off, and
            // inPlace writes into room.
            for (TR3000* decoder : {&plain, &simple, &inPlace}) {
                decoder->InstrAddress = address;
                decoder->InstrWord = word;
            }
            plain.Decode();
            simple.Decode();
            inPlace.DecodeInto(room.data());
            const std::string& text = simple.DecodedText;
            // The mnemonic is the text before the first space. A bare mnemonic such as NOP has no
            // space, so substr takes the whole text.
            const std::string mnemonic = text.substr(0, text.find(' '));
            // Simplifying must keep the colour and whether there is a target, and writing in place
            // must give the same text and colour.
            bool ok = simple.TextColor == plain.TextColor && simple.HasTarget == plain.HasTarget &&
                      inPlace.Text() == text && inPlace.TextColor == simple.TextColor;
            // A changed text must begin with a simplified mnemonic. An unchanged one must also
            // record as many operands as the plain decode.
            if (text != plain.DecodedText) {
                ok = ok && simplified.contains(mnemonic);
                met.insert(mnemonic);
            } else {
                ok = ok && simple.OperandCount == plain.OperandCount;
            }
            if (simple.HasTarget) {
                // The target's text must end the line, match FormatTarget and be recorded as the
                // last operand.
                ok = ok && simple.Target == plain.Target &&
                     simple.TargetStart + simple.TargetLength == text.size() &&
                     text.substr(simple.TargetStart) == TR3000::FormatTarget(simple.Target) &&
                     simple.OperandCount > 0 &&
                     simple.Operands[simple.OperandCount - 1] == Target(simple.Target);
            }
            if (!ok) {
                ADD_FAILURE() << std::hex << "word 0x" << word << " at 0x" << address << ": '"
                              << plain.DecodedText << "' became '" << text << "'";
                // failures starts at zero on each gteOption pass, so each pass stops after 20
                // reports.
                if (++failures == 20) break;
            }
        }
    }
    // Equality, not inclusion, so a simplified mnemonic the sample never produced fails here.
    EXPECT_EQ(met, simplified);
}

} // namespace
} // namespace kelpo
