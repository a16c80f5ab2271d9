// The register-format group, primary opcode 0.

#include "r3000/GroupTable.h"
#include "r3000/HexText.h"
#include "r3000/OperandText.h"
#include "r3000/R3000.h"

namespace kelpo {

using operand_text::AppendHex;
using operand_text::AppendRegister;

void TR3000::DecodeSpecial() {
    struct TRow {
        const char* Pattern;
        const char* Mnemonic;
        void (TR3000::*Form)(const char*);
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
    static constexpr auto RowOfFunct = group_table::LastMatchingRow<6>(Rows);

    SpecRs = static_cast<int>((InstrWord >> 21) & 0x1F);
    SpecRt = static_cast<int>((InstrWord >> 16) & 0x1F);
    SpecRd = static_cast<int>((InstrWord >> 11) & 0x1F);
    SpecShift = static_cast<int>((InstrWord >> 6) & 0x1F);
    SpecFunct = static_cast<int>(InstrWord & 0x3F);
    SpecFunctBits = IntToBin(SpecFunct, 6);

    const std::int8_t row = RowOfFunct[static_cast<std::size_t>(SpecFunct)];
    if (row != group_table::NoRow) {
        const TRow& match = Rows[static_cast<std::size_t>(row)];
        (this->*match.Form)(match.Mnemonic);
    }
    // The all-zero word has matched SLL above, so it is already handled.
    if (InstrWord == 0) {
        DecodedText.assign("NOOP");
        TextColor = Purple;
    }
}

void TR3000::FormatRdRsRt(const char* mnemonic) {
    BeginText(mnemonic, Black);
    DecodedText += ' ';
    AppendRegister(DecodedText, SpecRd);
    DecodedText += ", ";
    AppendRegister(DecodedText, SpecRs);
    DecodedText += ", ";
    AppendRegister(DecodedText, SpecRt);
}

void TR3000::FormatRsRt(const char* mnemonic) {
    BeginText(mnemonic, Black);
    DecodedText += ' ';
    AppendRegister(DecodedText, SpecRs);
    DecodedText += ", ";
    AppendRegister(DecodedText, SpecRt);
}

void TR3000::FormatRdRs(const char* mnemonic) {
    BeginText(mnemonic, Red);
    DecodedText += ' ';
    AppendRegister(DecodedText, SpecRd);
    DecodedText += ", ";
    AppendRegister(DecodedText, SpecRs);
}

void TR3000::FormatRs(const char* mnemonic) {
    BeginText(mnemonic, Red);
    DecodedText += ' ';
    AppendRegister(DecodedText, SpecRs);
}

void TR3000::FormatRd(const char* mnemonic) {
    BeginText(mnemonic, Black);
    DecodedText += ' ';
    AppendRegister(DecodedText, SpecRd);
}

void TR3000::FormatRdRtShift(const char* mnemonic) {
    BeginText(mnemonic, Black);
    DecodedText += ' ';
    AppendRegister(DecodedText, SpecRd);
    DecodedText += ", ";
    AppendRegister(DecodedText, SpecRt);
    DecodedText += ", 0x";
    AppendHex(DecodedText, static_cast<std::uint32_t>(SpecShift), 2);
}

void TR3000::FormatRdRtRs(const char* mnemonic) {
    BeginText(mnemonic, Black);
    DecodedText += ' ';
    AppendRegister(DecodedText, SpecRd);
    DecodedText += ", ";
    AppendRegister(DecodedText, SpecRt);
    DecodedText += ", ";
    AppendRegister(DecodedText, SpecRs);
}

void TR3000::FormatBreak(const char* /*mnemonic: the text is fixed*/) {
    BeginText("BREAK 0x", Green);
    AppendHex(DecodedText, (InstrWord >> 6) & 0xFFFFF, 5);
}

void TR3000::FormatSyscall(const char* /*mnemonic: the text is fixed*/) {
    BeginText("System Call", Yellow);
}

} // namespace kelpo
