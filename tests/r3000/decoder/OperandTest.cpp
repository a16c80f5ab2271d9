// The operands a decode records must say what its text says: one row per operand form,
// then every word of a broad sample read back token by token against the record.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "WordSample.h"
#include "r3000/decoder/Gte.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

// How a failing row shows an operand.
std::ostream& operator<<(std::ostream& out, const TOperand& operand) {
    // Kind is cast to int so the enum prints as a number, and Register is cast because a uint8_t
    // would otherwise print as a character.
    return out << "{kind " << static_cast<int>(operand.Kind) << ", signed " << operand.Signed
               << ", register " << int(operand.Register) << ", value 0x" << std::hex
               << operand.Value << std::dec << '}';
}

namespace {

// The address every row decodes at; for example, BNE's offset 3 lands at 0x80010004 + 3 * 4 =
// 0x80010010, and BLEZ's 0xFFFE (-2) at 0x80010004 - 8 = 0x8000FFFC.
constexpr std::uint32_t Base = 0x80010000;

// The helpers fill TOperand as {kind, signed, register, value}; register forms carry no value,
// immediates and targets no register.
constexpr TOperand Cpu(std::uint8_t number) {
    return {TOperandKind::CpuRegister, false, number, 0};
}
constexpr TOperand Cop(std::uint8_t number) {
    return {TOperandKind::CopRegister, false, number, 0};
}
constexpr TOperand CopControl(std::uint8_t number) {
    return {TOperandKind::CopControlRegister, false, number, 0};
}
constexpr TOperand Unsigned(std::uint32_t value) {
    return {TOperandKind::Immediate, false, 0, value};
}
// The value is given already sign-extended, as the decoder records it: ADDIU's 0xFFE8 is
// Signed(0xFFFFFFE8).
constexpr TOperand Signed(std::uint32_t value) {
    return {TOperandKind::Immediate, true, 0, value};
}
// Memory operands are always signed, and their offset is sign-extended: -4 is 0xFFFFFFFC.
constexpr TOperand Memory(std::uint8_t base, std::uint32_t offset) {
    return {TOperandKind::Memory, true, base, offset};
}
constexpr TOperand Target(std::uint32_t address) {
    return {TOperandKind::Target, false, 0, address};
}

// Gte is the decoding option that the row's word is decoded with.
struct TFormCase {
    std::uint32_t Word;
    const char* Text;
    std::vector<TOperand> Operands;
    bool Gte = false;
};

TEST(OperandTest, EveryFormRecordsItsOperands) {
    // JAL 0x0FFFFFFF takes the top four bits of 0x80010004 with index 0x3FFFFFF shifted by two,
    // giving 0x8FFFFFFC.
    const TFormCase Rows[] = {
        {0x00851021, "ADDU v0, a0, a1", {Cpu(2), Cpu(4), Cpu(5)}},
        {0x0085001A, "DIV a0, a1", {Cpu(4), Cpu(5)}},
        {0x0040F809, "JALR ra, v0", {Cpu(31), Cpu(2)}},
        {0x03E00008, "JR ra", {Cpu(31)}},
        {0x00001012, "MFLO v0", {Cpu(2)}},
        {0x00042083, "SRA a0, a0, 0x02", {Cpu(4), Cpu(4), Unsigned(2)}},
        {0x00A41004, "SLLV v0, a0, a1", {Cpu(2), Cpu(4), Cpu(5)}},
        {0x0FFFFFFF, "JAL 0x8FFFFFFC", {Target(0x8FFFFFFC)}},
        {0x14850003, "BNE a0, a1, 0x80010010", {Cpu(4), Cpu(5), Target(0x80010010)}},
        {0x1880FFFE, "BLEZ a0, 0x8000FFFC", {Cpu(4), Target(0x8000FFFC)}},
        {0x04910003, "BGEZAL a0, 0x80010010", {Cpu(4), Target(0x80010010)}},
        {0x3484FFFF, "ORI a0, a0, 0xFFFF", {Cpu(4), Cpu(4), Unsigned(0xFFFF)}},
        {0x27BDFFE8, "ADDIU sp, sp, 0xFFE8", {Cpu(29), Cpu(29), Signed(0xFFFFFFE8)}},
        {0x2C827FFF, "SLTIU v0, a0, 0x7FFF", {Cpu(2), Cpu(4), Signed(0x7FFF)}},
        {0x3C088001, "LUI t0, 0x8001", {Cpu(8), Unsigned(0x8001)}},
        {0x8FBFFFFC, "LW ra, -0004(sp)", {Cpu(31), Memory(29, 0xFFFFFFFC)}},
        {0xAFBF0014, "SW ra, 0x0014(sp)", {Cpu(31), Memory(29, 0x14)}},
        {0xA4A2FFFC, "SH v0, -0004(a1)", {Cpu(2), Memory(5, 0xFFFFFFFC)}},
        {0xC8800004, "LWC2 zr, 0x0004(a0)", {Cop(0), Memory(4, 4)}},
        {0xEBA1FFFC, "SWC2 at, -0004(sp)", {Cop(1), Memory(29, 0xFFFFFFFC)}},
        {0x40026000, "MFC0 v0, t4", {Cpu(2), Cop(12)}},
        {0x4882F800, "MTC2 v0, ra", {Cpu(2), Cop(31)}},
        {0x48424000, "CFC2 v0, t0", {Cpu(2), CopControl(8)}},
        {0x0001000D, "BREAK 0x00400", {Unsigned(0x400)}},
        {0x4A180001, "COP2 0x0180001", {Unsigned(0x180001)}},
        {0x0000000C, "System Call", {}},
        {0x00000000, "NOOP", {}},
        {0xFC000000, "Unknown Opcode", {}},
        // The forms of the gte option.
        {0x48C8F800, "CTC2 t0, flag", {Cpu(8), CopControl(31)}, true},
        {0x40C26000, "CTC0 v0, t4", {Cpu(2), CopControl(12)}, true},
        {0xC8890004, "LWC2 ir1, 0x0004(a0)", {Cop(9), Memory(4, 4)}, true},
        {0x49000002, "BC2F 0x8001000C", {Target(0x8001000C)}, true},
        {0x42000010, "RFE", {}, true},
        {0x4A486012, "MVMVA sf RT, V0, NONE", {}, true},
    };
    // One decoder serves every row, so whatever one decode leaves behind can leak into the next
    // unless Decode resets it.
    TR3000 decoder;
    for (const TFormCase& row : Rows) {
        // The record of a longer form before must not linger.
        decoder.InstrAddress = Base;
        // BNE records three operands and a target, which is the most that any row after it could
        // wrongly inherit.
        decoder.InstrWord = 0x14850003;
        decoder.Decode();
        decoder.Options.Gte = row.Gte;
        decoder.InstrWord = row.Word;
        decoder.Decode();
        SCOPED_TRACE(::testing::Message() << std::hex << "word 0x" << row.Word);
        EXPECT_EQ(decoder.DecodedText, row.Text);
        // Only the first OperandCount entries of Operands count, so they are copied into a vector
        // to compare with the row.
        EXPECT_EQ(std::vector<TOperand>(decoder.Operands, decoder.Operands + decoder.OperandCount),
                  row.Operands);
    }
}

// The text after the mnemonic, split at ", ".
std::vector<std::string_view> OperandTokens(std::string_view text) {
    // Splitting "LW ra, -0004(sp)" gives "ra" and "-0004(sp)"; a text without a space, such as
    // "RFE", gives no tokens.
    std::vector<std::string_view> tokens;
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return tokens;
    text.remove_prefix(space + 1);
    while (!text.empty()) {
        const std::size_t comma = text.find(", ");
        tokens.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 2);
    }
    return tokens;
}

// How the text writes an operand of the record.
// gteNames: the GTE's register names stand for coprocessor 2's registers.
::testing::AssertionResult Agrees(std::string_view token, const TOperand& operand, bool gteNames) {
    std::string expected;
    // Each kind builds the text it should appear as. Immediates are compared as numbers instead,
    // because the width of their hex digits varies.
    switch (operand.Kind) {
    case TOperandKind::CpuRegister:
        expected = TR3000::RegisterName(operand.Register);
        break;
    // Without the gte names, coprocessor registers are written with the CPU's names, as in "MFC0
    // v0, t4" for register 12.
    case TOperandKind::CopRegister:
        expected = gteNames ? std::string(gte::DataRegisterName(operand.Register))
                            : TR3000::RegisterName(operand.Register);
        break;
    case TOperandKind::CopControlRegister:
        expected = gteNames ? std::string(gte::ControlRegisterName(operand.Register))
                            : TR3000::RegisterName(operand.Register);
        break;
    case TOperandKind::Immediate: {
        // The text shows a signed field's 16 bits; the record holds it sign-extended.
        const std::uint32_t extended =
            (operand.Value & 0x8000U) ? operand.Value | 0xFFFF0000U : operand.Value & 0xFFFFU;
        // A signed value must equal its own low 16 bits sign-extended. For example, 0xFFFFFFE8
        // passes, while 0x0000FFE8 fails.
        if (operand.Signed && operand.Value != extended)
            return ::testing::AssertionFailure() << "a signed immediate not sign-extended";
        // A signed immediate shows only its field: 0xFFFFFFE8 is shown as 0xFFE8. An unsigned one
        // shows its whole value, as in 0x8001.
        const std::uint32_t shown = operand.Signed ? operand.Value & 0xFFFF : operand.Value;
        if (!token.starts_with("0x") ||
            std::stoul(std::string(token.substr(2)), nullptr, 16) != shown)
            return ::testing::AssertionFailure()
                   << "'" << token << "' is not 0x" << std::hex << shown;
        return ::testing::AssertionSuccess();
    }
    case TOperandKind::Memory:
        expected = TR3000::FormatOffset(static_cast<std::uint16_t>(operand.Value)) + "(" +
                   TR3000::RegisterName(operand.Register) + ")";
        // Adding 0x8000 maps every sign-extended 16-bit value into 0 to 0xFFFF. For example,
        // 0xFFFFFFFC wraps to 0x7FFC, whereas an unextended 0x8000 becomes 0x10000 and fails.
        if (!operand.Signed || ((operand.Value + 0x8000U) >> 16) != 0)
            return ::testing::AssertionFailure() << "an offset not sign-extended";
        break;
    case TOperandKind::Target:
        expected = TR3000::FormatTarget(operand.Value);
        break;
    }
    if (token != expected)
        return ::testing::AssertionFailure()
               << "'" << token << "', record says '" << expected << "'";
    return ::testing::AssertionSuccess();
}

TEST(OperandTest, RecordedOperandsAgreeWithTheTextForEveryWord) {
    // Each option runs over the same sample, with a fresh decoder, and each word sits four bytes
    // after the last, starting at 0xFFFE0004.
    const std::vector<std::uint32_t> words = testing::CoverageWords(32, 23);
    for (const bool gteOption : {false, true}) {
        TR3000 decoder;
        decoder.Options.Gte = gteOption;
        std::uint32_t address = 0xFFFE0000;
        unsigned failures = 0;
        for (const std::uint32_t word : words) {
            address += 4;
            decoder.InstrAddress = address;
            decoder.InstrWord = word;
            decoder.Decode();
            const std::string& text = decoder.DecodedText;
            SCOPED_TRACE(::testing::Message()
                         << std::hex << "word 0x" << word << " at 0x" << address << ": '" << text
                         << "', gte " << gteOption);
            std::vector<std::string_view> tokens = OperandTokens(text);
            // A GTE command's flags and fields are part of its name.
            const bool gteCommand =
                gteOption && decoder.TextColor == TR3000::Navy && !text.starts_with("COP");
            if (text == "System Call" || text == "Unknown Opcode" || gteCommand) tokens.clear();
            // The low two opcode bits select the coprocessor, so COP2, LWC2 and SWC2 all give 2.
            // Other opcodes with those bits hold only CPU registers, which the GTE names do not
            // touch.
            const bool gteNames = gteOption && ((word >> 26) & 3) == 2;
            // The token count must match first, so the loop never indexes past the recorded
            // operands.
            bool ok = tokens.size() == decoder.OperandCount;
            unsigned targets = 0;
            for (std::size_t at = 0; ok && at < tokens.size(); ++at) {
                const TOperand& operand = decoder.Operands[at];
                ok = bool(Agrees(tokens[at], operand, gteNames));
                // Agrees runs a second time only to fetch the failure message for the report.
                if (!ok) ADD_FAILURE() << Agrees(tokens[at], operand, gteNames).message();
                if (operand.Kind == TOperandKind::Target) {
                    ++targets;
                    // The recorded place is the token's own, and the link ends the text.
                    ok = ok && decoder.HasTarget && operand.Value == decoder.Target &&
                         static_cast<std::size_t>(tokens[at].data() - text.data()) ==
                             decoder.TargetStart &&
                         decoder.TargetLength == tokens[at].size() &&
                         decoder.TargetStart + decoder.TargetLength == text.size();
                }
            }
            // A word must carry exactly one target operand exactly when HasTarget is set, so a
            // target recorded without a token also fails.
            ok = ok && (targets == 1) == decoder.HasTarget;
            if (!ok) {
                ADD_FAILURE() << tokens.size() << " tokens, " << decoder.OperandCount
                              << " operands, target at " << decoder.TargetStart << " length "
                              << decoder.TargetLength;
                // After twenty failing words this option's run stops, so one broken form cannot
                // flood the output; the other option still runs.
                if (++failures == 20) break;
            }
        }
    }
}

} // namespace
} // namespace kelpo
