// The groups that select by a field's numeric value: J and JAL, the REGIMM branches, and
// the instructions with a 16-bit immediate.

#include "r3000/decoder/GroupTable.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/OperandForms.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

void TR3000::JumpGroup() {
    static constexpr TMnemonic Jump = "J", JumpAndLink = "JAL";
    WriteForm(Opcode == 2 ? Jump : JumpAndLink, TForm::Jump);
}

void TR3000::RegImmGroup() {
    struct TRow {
        unsigned Code;
        TMnemonic Mnemonic;
    };
    // By RegImmRt, the condition code; every other code leaves the word unknown.
    static constexpr TRow Rows[] = {
        {0, "BLTZ"},
        {1, "BGEZ"},
        {16, "BLTZAL"},
        {17, "BGEZAL"},
    };
    static constexpr auto RowOfCondition = group_table::RowByCode<32>(Rows);

    const TInstructionWord word{InstrWord};
    RegImmRs = static_cast<int>(word.Rs());
    RegImmRt = static_cast<int>(word.Rt());
    RegImmValue = static_cast<int>(word.Immediate());

    const std::int8_t row = RowOfCondition[static_cast<std::size_t>(RegImmRt)];
    if (row != group_table::NoRow)
        WriteForm(Rows[static_cast<std::size_t>(row)].Mnemonic, TForm::RegImmTarget);
}

void TR3000::PrimaryGroup() {
    struct TRow {
        unsigned Code;
        TMnemonic Mnemonic;
        TForm Form;
    };
    using enum TForm;
    // By the primary opcode; every other opcode is left to the coprocessor group. The
    // arithmetic immediates all show four unsigned digits; the record tells which ones the
    // machine sign-extends.
    static constexpr TRow Rows[] = {
        {4, "BEQ", RsRtTarget},
        {5, "BNE", RsRtTarget},
        {6, "BLEZ", RsTarget},
        {7, "BGTZ", RsTarget},
        {8, "ADDI", RtRsSignedImmediate},
        {9, "ADDIU", RtRsSignedImmediate},
        {10, "SLTI", RtRsSignedImmediate},
        {11, "SLTIU", RtRsSignedImmediate},
        {12, "ANDI", RtRsImmediate},
        {13, "ORI", RtRsImmediate},
        {14, "XORI", RtRsImmediate},
        {15, "LUI", RtImmediate},
        {32, "LB", RtOffsetBase},
        {33, "LH", RtOffsetBase},
        {34, "LWL", RtOffsetBase},
        {35, "LW", RtOffsetBase},
        {36, "LBU", RtOffsetBase},
        {37, "LHU", RtOffsetBase},
        {38, "LWR", RtOffsetBase},
        {40, "SB", RtOffsetBase},
        // SH is a store like SB and SW, so it takes their offset(base) form.
        {41, "SH", RtOffsetBase},
        {42, "SWL", RtOffsetBase},
        {43, "SW", RtOffsetBase},
        {46, "SWR", RtOffsetBase},
    };
    static constexpr auto RowOfOpcode = group_table::RowByCode<64>(Rows);

    const TInstructionWord word{InstrWord};
    ImmRs = static_cast<int>(word.Rs());
    ImmRt = static_cast<int>(word.Rt());
    ImmValue = static_cast<int>(word.Immediate());

    const std::int8_t row = RowOfOpcode[static_cast<std::size_t>(Opcode & 0x3F)];
    if (row == group_table::NoRow) return;
    const TRow& match = Rows[static_cast<std::size_t>(row)];
    WriteForm(match.Mnemonic, match.Form);
}

} // namespace kelpo
