// The register-format group, primary opcode 0.

#include <array>
#include <cstring>

#include "r3000/GroupTable.h"
#include "r3000/R3000.h"

namespace kelpo {

namespace {

// Each function code as IntToBin writes it with six digits, highest bit first.
constexpr auto FunctDigits = [] {
    // Each code gets six characters with no terminator, bit 0 in the last place: code 9 becomes
    // 001001.
    std::array<std::array<char, 6>, 64> digits{};
    for (unsigned code = 0; code < 64; ++code) {
        for (unsigned bit = 0; bit < 6; ++bit)
            digits[code][5 - bit] = ((code >> bit) & 1U) ? '1' : '0';
    }
    return digits;
}();

} // namespace

// No pattern repeats, so each function code finds at most one row. The two empty mnemonics belong
// to forms that write fixed text.
void TR3000::DecodeSpecial() {
    struct TRow {
        const char* Pattern;
        TMnemonic Mnemonic;
        void (TR3000::*Form)(const TMnemonic&);
    };
    // The function codes in comparison order.
    static constexpr TRow Rows[] = {
        {"100000", "ADD", &TR3000::FormatRdRsRt},    {"100001", "ADDU", &TR3000::FormatRdRsRt},
        {"100100", "AND", &TR3000::FormatRdRsRt},    {"001101", "", &TR3000::FormatBreak},
        {"011010", "DIV", &TR3000::FormatRsRt},      {"011011", "DIVU", &TR3000::FormatRsRt},
        {"001001", "JALR", &TR3000::FormatRdRs},     {"001000", "JR", &TR3000::FormatRs},
        {"010000", "MFHI", &TR3000::FormatRd},       {"010010", "MFLO", &TR3000::FormatRd},
        {"010001", "MTHI", &TR3000::FormatRs},       {"010011", "MTLO", &TR3000::FormatRs},
        {"011000", "MULT", &TR3000::FormatRsRt},     {"011001", "MULTU", &TR3000::FormatRsRt},
        {"100111", "NOR", &TR3000::FormatRdRsRt},    {"100101", "OR", &TR3000::FormatRdRsRt},
        {"000000", "SLL", &TR3000::FormatRdRtShift}, {"000100", "SLLV", &TR3000::FormatRdRtRs},
        {"101010", "SLT", &TR3000::FormatRdRsRt},    {"101011", "SLTU", &TR3000::FormatRdRsRt},
        {"000011", "SRA", &TR3000::FormatRdRtShift}, {"000111", "SRAV", &TR3000::FormatRdRtRs},
        {"000010", "SRL", &TR3000::FormatRdRtShift}, {"000110", "SRLV", &TR3000::FormatRdRtRs},
        {"100010", "SUB", &TR3000::FormatRdRsRt},    {"100011", "SUBU", &TR3000::FormatRdRsRt},
        {"100110", "XOR", &TR3000::FormatRdRsRt},    {"001100", "", &TR3000::FormatSyscall},
    };
    // 64 entries, one per function code, each a row index or NoRow.
    static constexpr auto RowOfFunct = group_table::LastMatchingRow<6>(Rows);

    SpecRs = static_cast<int>((InstrWord >> 21) & 0x1F);
    SpecRt = static_cast<int>((InstrWord >> 16) & 0x1F);
    SpecRd = static_cast<int>((InstrWord >> 11) & 0x1F);
    SpecShift = static_cast<int>((InstrWord >> 6) & 0x1F);
    SpecFunct = static_cast<int>(InstrWord & 0x3F);
    // IntToBin(SpecFunct, 6), copied from a table so that no string is built per word.
    SpecFunctBits.resize(6);
    // Exactly six bytes are copied, the string's size after the resize; for funct 0x20 it holds
    // 100000.
    std::memcpy(SpecFunctBits.data(), FunctDigits[static_cast<std::size_t>(SpecFunct)].data(), 6);

    // A code with no row leaves Handled false. Decode's primary group has no row for opcode 0
    // either.
    const std::int8_t row = RowOfFunct[static_cast<std::size_t>(SpecFunct)];
    if (row != group_table::NoRow) {
        const TRow& match = Rows[static_cast<std::size_t>(row)];
        (this->*match.Form)(match.Mnemonic);
    }
    // The all-zero word has matched SLL above, so it is already handled.
    if (InstrWord == 0) {
        // Only the text and color are replaced; Handled stays true from the SLL form's BeginText.
        DecodedText.assign("NOOP");
        TextColor = Purple;
    }
}

// For 0x00851021, rs = 4, rt = 5, rd = 2 and funct 0x21 give ADDU v0, a0, a1.
void TR3000::FormatRdRsRt(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(SpecRd);
    Line.Add(", ");
    Line.AddRegister(SpecRs);
    Line.Add(", ");
    Line.AddRegister(SpecRt);
    EndText();
}

// Used for DIV, DIVU, MULT and MULTU. No rd is shown, as their results go to HI and LO.
void TR3000::FormatRsRt(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(SpecRs);
    Line.Add(", ");
    Line.AddRegister(SpecRt);
    EndText();
}

void TR3000::FormatRdRs(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Red);
    Line.Add(' ');
    Line.AddRegister(SpecRd);
    Line.Add(", ");
    Line.AddRegister(SpecRs);
    EndText();
}

// JR, MTHI and MTLO share this form, and so share its red color.
void TR3000::FormatRs(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Red);
    Line.Add(' ');
    Line.AddRegister(SpecRs);
    EndText();
}

void TR3000::FormatRd(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(SpecRd);
    EndText();
}

// The five-bit shift, 0 to 31, is shown in two hex digits: 16 reads 0x10.
void TR3000::FormatRdRtShift(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(SpecRd);
    Line.Add(", ");
    Line.AddRegister(SpecRt);
    Line.Add(", 0x");
    Line.AddHex(static_cast<std::uint32_t>(SpecShift), 2);
    EndText();
}

// The register holding the shift amount comes last, after the source rt.
void TR3000::FormatRdRtRs(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(SpecRd);
    Line.Add(", ");
    Line.AddRegister(SpecRt);
    Line.Add(", ");
    Line.AddRegister(SpecRs);
    EndText();
}

// The code is bits 6 to 25, twenty bits in five digits: 0x0007000D gives 0x1C00, shown as BREAK
// 0x01C00. The prefix fills all eight characters a mnemonic holds.
void TR3000::FormatBreak(const TMnemonic& /*mnemonic: the text is fixed*/) {
    BeginText("BREAK 0x", Green);
    Line.AddHex((InstrWord >> 6) & 0xFFFFF, 5);
    EndText();
}

// The row's mnemonic is empty and unused, and the text has no operands.
void TR3000::FormatSyscall(const TMnemonic& /*mnemonic: the text is fixed*/) {
    // The fixed text is longer than any mnemonic.
    BeginText("", Yellow);
    Line.Add("System Call");
    EndText();
}

} // namespace kelpo
