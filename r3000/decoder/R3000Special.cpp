// The register-format group, primary opcode 0.

#include <array>
#include <cstring>

#include "r3000/decoder/GroupTable.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/OperandForms.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

namespace {

// Each function code as IntToBin writes it with six digits, highest bit first.
constexpr auto FunctDigits = [] {
    std::array<std::array<char, 6>, 64> digits{};
    for (unsigned code = 0; code < 64; ++code) {
        for (unsigned bit = 0; bit < 6; ++bit)
            digits[code][5 - bit] = ((code >> bit) & 1U) ? '1' : '0';
    }
    return digits;
}();

} // namespace

void TR3000::SpecialGroup() {
    struct TRow {
        const char* Pattern;
        TMnemonic Mnemonic;
        TForm Form;
    };
    using enum TForm;
    // The function codes in comparison order.
    static constexpr TRow Rows[] = {
        {"100000", "ADD", RdRsRt},  {"100001", "ADDU", RdRsRt},   {"100100", "AND", RdRsRt},
        {"001101", "BREAK", Break}, {"011010", "DIV", RsRt},      {"011011", "DIVU", RsRt},
        {"001001", "JALR", RdRs},   {"001000", "JR", Rs},         {"010000", "MFHI", Rd},
        {"010010", "MFLO", Rd},     {"010001", "MTHI", Rs},       {"010011", "MTLO", Rs},
        {"011000", "MULT", RsRt},   {"011001", "MULTU", RsRt},    {"100111", "NOR", RdRsRt},
        {"100101", "OR", RdRsRt},   {"000000", "SLL", RdRtShift}, {"000100", "SLLV", RdRtRs},
        {"101010", "SLT", RdRsRt},  {"101011", "SLTU", RdRsRt},   {"000011", "SRA", RdRtShift},
        {"000111", "SRAV", RdRtRs}, {"000010", "SRL", RdRtShift}, {"000110", "SRLV", RdRtRs},
        {"100010", "SUB", RdRsRt},  {"100011", "SUBU", RdRsRt},   {"100110", "XOR", RdRsRt},
        {"001100", "", Syscall},
    };
    static constexpr auto RowOfFunct = group_table::LastMatchingRow<6>(Rows);

    const TInstructionWord word{InstrWord};
    SpecRs = static_cast<int>(word.Rs());
    SpecRt = static_cast<int>(word.Rt());
    SpecRd = static_cast<int>(word.Rd());
    SpecShift = static_cast<int>(word.Shift());
    SpecFunct = static_cast<int>(word.Funct());
    // IntToBin(SpecFunct, 6), copied from a table so that no string is built per word.
    SpecFunctBits.resize(6);
    std::memcpy(SpecFunctBits.data(), FunctDigits[static_cast<std::size_t>(SpecFunct)].data(), 6);

    const std::int8_t row = RowOfFunct[static_cast<std::size_t>(SpecFunct)];
    if (row != group_table::NoRow) {
        const TRow& match = Rows[static_cast<std::size_t>(row)];
        if (match.Form == Break)
            FormatBreak();
        else if (match.Form == Syscall)
            FormatSyscall();
        else
            WriteForm(match.Mnemonic, match.Form);
    }
    // The all-zero word has matched SLL above, so it is already handled.
    if (InstrWord == 0) {
        Line.Clear();
        Line.Add("NOOP");
        TextColor = Purple;
        OperandCount = 0;
    }
}

} // namespace kelpo
