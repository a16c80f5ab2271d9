// The one routine that writes a form's row: the mnemonic, then each operand, each one
// recorded as data as it is written.

#include "r3000/InstructionWord.h"
#include "r3000/OperandForms.h"
#include "r3000/R3000.h"

namespace kelpo {

void TR3000::WriteForm(const TMnemonic& mnemonic, TForm form) {
    const TFormRow& row = FormRow(form);
    BeginText(mnemonic, row.Color);
    for (std::size_t at = 0; at < row.Operands.size() && row.Operands[at] != TElement::None; ++at) {
        Line.Add(at == 0 ? " " : ", ");
        WriteOperand(row.Operands[at]);
    }
    EndText();
}

void TR3000::WriteOperand(TElement element) {
    const TInstructionWord word{InstrWord};
    auto cpuRegister = [&](unsigned number) {
        Line.AddRegister(static_cast<int>(number));
        AddOperand(TOperandKind::CpuRegister).Register = static_cast<std::uint8_t>(number);
    };
    auto copRegister = [&](TOperandKind kind, unsigned number) {
        Line.AddRegister(static_cast<int>(number));
        AddOperand(kind).Register = static_cast<std::uint8_t>(number);
    };
    // The digits show the field as it stands in the word; the record holds its value.
    auto immediate = [&](std::uint32_t field, int digits, bool isSigned) {
        Line.Add("0x");
        Line.AddHex(field, digits);
        TOperand& operand = AddOperand(TOperandKind::Immediate);
        operand.Signed = isSigned;
        operand.Value = isSigned ? word.SignedImmediate() : field;
    };

    switch (element) {
    case TElement::None:
        break;
    case TElement::Rs:
        cpuRegister(word.Rs());
        break;
    case TElement::Rt:
        cpuRegister(word.Rt());
        break;
    case TElement::Rd:
        cpuRegister(word.Rd());
        break;
    case TElement::CopRt:
        copRegister(TOperandKind::CopRegister, word.Rt());
        break;
    case TElement::CopRd:
        copRegister(TOperandKind::CopRegister, word.Rd());
        break;
    case TElement::CopControlRd:
        copRegister(TOperandKind::CopControlRegister, word.Rd());
        break;
    case TElement::Shift:
        immediate(word.Shift(), 2, false);
        break;
    case TElement::Immediate:
        immediate(word.Immediate(), 4, false);
        break;
    case TElement::SignedImmediate:
        immediate(word.Immediate(), 4, true);
        break;
    case TElement::OffsetBase: {
        Line.AddOffset(word.Immediate());
        Line.Add('(');
        Line.AddRegister(static_cast<int>(word.Rs()));
        Line.Add(')');
        TOperand& operand = AddOperand(TOperandKind::Memory);
        operand.Signed = true;
        operand.Register = static_cast<std::uint8_t>(word.Rs());
        operand.Value = word.SignedImmediate();
        break;
    }
    case TElement::BranchTarget:
        AddTarget(word.BranchTarget(InstrAddress));
        break;
    case TElement::JumpTarget:
        AddTarget(word.JumpTarget(InstrAddress));
        break;
    }
}

} // namespace kelpo
