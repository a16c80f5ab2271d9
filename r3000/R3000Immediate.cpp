// The groups that select by a field's numeric value: J and JAL, the REGIMM branches, and
// the instructions with a 16-bit immediate.

#include "r3000/GroupTable.h"
#include "r3000/R3000.h"

namespace kelpo {

// Decode sends only opcodes 2 and 3 here, so anything but 2 is JAL.
void TR3000::DecodeJump() {
    static constexpr TMnemonic Jump = "J", JumpAndLink = "JAL";
    FormatJump(Opcode == 2 ? Jump : JumpAndLink);
}

// The rt field chooses the branch. For a code with no row nothing is formatted, Handled stays
// false, and Decode goes on to the primary and coprocessor groups.
void TR3000::DecodeRegImm() {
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
    // Built once: 32 entries, one per rt value, each the index of a row of Rows or NoRow.
    static constexpr auto RowOfCondition = group_table::RowByCode<32>(Rows);

    RegImmRs = static_cast<int>((InstrWord >> 21) & 0x1F);
    RegImmRt = static_cast<int>((InstrWord >> 16) & 0x1F);
    RegImmValue = static_cast<int>(InstrWord & 0xFFFF);

    // For 0x04110003 rt is 0x11 = 17, the BGEZAL row.
    const std::int8_t row = RowOfCondition[static_cast<std::size_t>(RegImmRt)];
    if (row != group_table::NoRow) FormatRegImmTarget(Rows[static_cast<std::size_t>(row)].Mnemonic);
}

// The fields are stored before the lookup, whether or not a row matches. The form is then called
// through the row's member pointer with the row's mnemonic.
void TR3000::DecodePrimary() {
    struct TRow {
        unsigned Code;
        TMnemonic Mnemonic;
        void (TR3000::*Form)(const TMnemonic&);
    };
    // By the primary opcode; every other opcode is left to the coprocessor group.
    static constexpr TRow Rows[] = {
        {4, "BEQ", &TR3000::FormatRsRtTarget},
        {5, "BNE", &TR3000::FormatRsRtTarget},
        {6, "BLEZ", &TR3000::FormatRsTarget},
        {7, "BGTZ", &TR3000::FormatRsTarget},
        {8, "ADDI", &TR3000::FormatRtRsImmediate},
        {9, "ADDIU", &TR3000::FormatRtRsImmediate},
        {10, "SLTI", &TR3000::FormatRtRsImmediate},
        {11, "SLTIU", &TR3000::FormatRtRsImmediate},
        {12, "ANDI", &TR3000::FormatRtRsImmediate},
        {13, "ORI", &TR3000::FormatRtRsImmediate},
        {14, "XORI", &TR3000::FormatRtRsImmediate},
        {15, "LUI", &TR3000::FormatRtImmediate},
        {32, "LB", &TR3000::FormatRtOffsetBase},
        {33, "LH", &TR3000::FormatRtOffsetBase},
        {34, "LWL", &TR3000::FormatRtOffsetBase},
        {35, "LW", &TR3000::FormatRtOffsetBase},
        {36, "LBU", &TR3000::FormatRtOffsetBase},
        {37, "LHU", &TR3000::FormatRtOffsetBase},
        {38, "LWR", &TR3000::FormatRtOffsetBase},
        {40, "SB", &TR3000::FormatRtOffsetBase},
        // SH is a store like SB and SW, so it takes their offset(base) form.
        {41, "SH", &TR3000::FormatRtOffsetBase},
        {42, "SWL", &TR3000::FormatRtOffsetBase},
        {43, "SW", &TR3000::FormatRtOffsetBase},
        {46, "SWR", &TR3000::FormatRtOffsetBase},
    };
    static constexpr auto RowOfOpcode = group_table::RowByCode<64>(Rows);

    ImmRs = static_cast<int>((InstrWord >> 21) & 0x1F);
    ImmRt = static_cast<int>((InstrWord >> 16) & 0x1F);
    ImmValue = static_cast<int>(InstrWord & 0xFFFF);

    // For 0x3C011F80 the opcode is 0x3C >> 2 = 15, the LUI row, which FormatRtImmediate writes.
    // The mask keeps the index below the table's 64 entries.
    const std::int8_t row = RowOfOpcode[static_cast<std::size_t>(Opcode & 0x3F)];
    if (row == group_table::NoRow) return;
    const TRow& match = Rows[static_cast<std::size_t>(row)];
    (this->*match.Form)(match.Mnemonic);
}

// The 26-bit index is shifted to a byte address and joined to the region: at 0x0FFFFFFC the word
// 0x08000010 gives 0x10000000 + 0x40 = 0x10000040. Addition gives the same result as OR, because
// the shifted index stays below bit 28.
void TR3000::FormatJump(const TMnemonic& mnemonic) {
    // The top four bits come from the delay slot's address, not the jump's own.
    const std::uint32_t target =
        ((InstrAddress + 4) & 0xF0000000U) + ((InstrWord & 0x03FFFFFFU) << 2);
    BeginText(mnemonic, Red);
    Line.Add(' ');
    Line.AddTarget(target);
    SetTarget(target);
    EndText();
}

// The target is computed from ImmValue's low 16 bits and InstrAddress before the text starts. Then
// rs, rt and the target follow in that order.
void TR3000::FormatRsRtTarget(const TMnemonic& mnemonic) {
    const std::uint32_t target = BranchTarget(static_cast<std::uint16_t>(ImmValue));
    BeginText(mnemonic, Red);
    Line.Add(' ');
    Line.AddRegister(ImmRs);
    Line.Add(", ");
    Line.AddRegister(ImmRt);
    Line.Add(", ");
    Line.AddTarget(target);
    SetTarget(target);
    EndText();
}

void TR3000::FormatRsTarget(const TMnemonic& mnemonic) {
    const std::uint32_t target = BranchTarget(static_cast<std::uint16_t>(ImmValue));
    BeginText(mnemonic, Red);
    Line.Add(' ');
    Line.AddRegister(ImmRs);
    Line.Add(", ");
    Line.AddTarget(target);
    SetTarget(target);
    EndText();
}

// It reads the RegImm fields because Decode runs DecodeRegImm before DecodePrimary. ImmRs and
// ImmValue here still hold an earlier word's fields.
void TR3000::FormatRegImmTarget(const TMnemonic& mnemonic) {
    const std::uint32_t target = BranchTarget(static_cast<std::uint16_t>(RegImmValue));
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(RegImmRs);
    Line.Add(", ");
    Line.AddTarget(target);
    SetTarget(target);
    EndText();
}

// The immediate is shown as its raw four digits even for ADDI and SLTI, so 0xFFFC reads 0xFFFC,
// not -4.
void TR3000::FormatRtRsImmediate(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(ImmRt);
    Line.Add(", ");
    Line.AddRegister(ImmRs);
    Line.Add(", 0x");
    Line.AddHex(static_cast<std::uint32_t>(ImmValue), 4);
    EndText();
}

void TR3000::FormatRtImmediate(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(ImmRt);
    Line.Add(", 0x");
    Line.AddHex(static_cast<std::uint32_t>(ImmValue), 4);
    EndText();
}

// For 0x8FBF0010 this writes LW ra, 0x0010(sp). An immediate of 0xFFF0 would show as -0010(sp)
// through AddOffset.
void TR3000::FormatRtOffsetBase(const TMnemonic& mnemonic) {
    BeginText(mnemonic, Black);
    Line.Add(' ');
    Line.AddRegister(ImmRt);
    Line.Add(", ");
    Line.AddOffset(static_cast<std::uint32_t>(ImmValue));
    Line.Add('(');
    Line.AddRegister(ImmRs);
    Line.Add(')');
    EndText();
}

} // namespace kelpo
