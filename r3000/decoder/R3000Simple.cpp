// The simplified mnemonics: words that compilers emit for a move, a constant, an
// unconditional branch or a test against zero, shown as what they do. Only the text and the
// operand records change; the colour and the target stay.

#include <initializer_list>

#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

namespace {

constexpr unsigned SpecialOpcode = 0, RegImmOpcode = 1, BeqOpcode = 4, BneOpcode = 5;
constexpr unsigned AddiuOpcode = 9, OriOpcode = 13;
constexpr unsigned AdduFunct = 0x21, SubuFunct = 0x23, OrFunct = 0x25, NorFunct = 0x27;
constexpr unsigned BgezalCondition = 17;

TOperand CpuRegister(unsigned number) {
    return {TOperandKind::CpuRegister, false, static_cast<std::uint8_t>(number), 0};
}

TOperand TargetOperand(std::uint32_t address) {
    return {TOperandKind::Target, false, 0, address};
}

} // namespace

void TR3000::Simplify() {
    // Writes the mnemonic and the operands from their records: a signed immediate as the
    // offsets are written ("0x0010", "-0001"), an unsigned one as "0x" and four digits.
    const auto write = [this](const TMnemonic& mnemonic, std::initializer_list<TOperand> operands) {
        Line.Clear();
        TTextRun text(Line);
        text.AddMnemonic(mnemonic);
        std::size_t at = 0;
        for (const TOperand& operand : operands) {
            if (at == 0)
                text.Add(" ");
            else
                text.Add(", ");
            if (operand.Kind == TOperandKind::Immediate && operand.Signed) {
                text.AddOffset(operand.Value);
            } else if (operand.Kind == TOperandKind::Immediate) {
                text.Add("0x");
                text.AddHex(operand.Value, 4);
            } else if (operand.Kind == TOperandKind::Target) {
                TargetStart = text.Size();
                text.AddTarget(operand.Value);
                TargetLength = text.Size() - TargetStart;
            } else {
                text.AddRegister(operand.Register);
            }
            Operands[at++] = operand;
        }
        OperandCount = at;
        text.End();
    };

    const TInstructionWord word{InstrWord};
    const unsigned rs = word.Rs(), rt = word.Rt(), rd = word.Rd();
    // Of two sources one of which is zr, the other one (zr when both are).
    const bool zrSource = rs == 0 || rt == 0;
    const unsigned other = rt == 0 ? rs : rt;

    if (InstrWord == 0) return write("NOP", {});
    switch (word.Opcode()) {
    case SpecialOpcode:
        if ((word.Funct() == AdduFunct || word.Funct() == OrFunct) && zrSource)
            write("MOVE", {CpuRegister(rd), CpuRegister(other)});
        else if (word.Funct() == SubuFunct && rs == 0)
            write("NEGU", {CpuRegister(rd), CpuRegister(rt)});
        else if (word.Funct() == NorFunct && zrSource)
            write("NOT", {CpuRegister(rd), CpuRegister(other)});
        break;
    case RegImmOpcode:
        if (rt == BgezalCondition && rs == 0) write("BAL", {TargetOperand(Target)});
        break;
    case BeqOpcode:
        if (rs == 0 && rt == 0)
            write("B", {TargetOperand(Target)});
        else if (zrSource)
            write("BEQZ", {CpuRegister(other), TargetOperand(Target)});
        break;
    case BneOpcode:
        if (zrSource) write("BNEZ", {CpuRegister(other), TargetOperand(Target)});
        break;
    case AddiuOpcode:
        if (rs == 0)
            write("LI",
                  {CpuRegister(rt), {TOperandKind::Immediate, true, 0, word.SignedImmediate()}});
        break;
    case OriOpcode:
        if (rs == 0)
            write("LI", {CpuRegister(rt), {TOperandKind::Immediate, false, 0, word.Immediate()}});
        break;
    default:
        break;
    }
}

} // namespace kelpo
