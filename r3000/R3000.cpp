#include "r3000/R3000.h"

#include "r3000/InstructionWord.h"

namespace kelpo {

void TR3000::Decode() {
    Handled = false;
    HasTarget = false;
    OperandCount = 0;
    Byte0 = static_cast<std::uint8_t>(InstrWord);
    Byte1 = static_cast<std::uint8_t>(InstrWord >> 8);
    Byte2 = static_cast<std::uint8_t>(InstrWord >> 16);
    Byte3 = static_cast<std::uint8_t>(InstrWord >> 24);
    Opcode = Byte3 >> 2;

    switch (Opcode) {
    case 0:
        DecodeSpecial();
        break;
    case 1:
        DecodeRegImm();
        break;
    case 2:
    case 3:
        DecodeJump();
        break;
    default:
        break;
    }
    if (!Handled) DecodePrimary();
    if (!Handled) DecodeCoprocessor();

    if (!Handled) {
        DecodedText.assign("Unknown Opcode");
        TextColor = White;
    }
}

std::string TR3000::RegisterName(int number) {
    TTextBuilder name;
    name.AddRegister(number);
    return std::string(name.View());
}

std::string TR3000::FormatOffset(std::uint16_t value) {
    TTextBuilder text;
    text.AddOffset(value);
    return std::string(text.View());
}

std::string TR3000::FormatTarget(std::uint32_t address) {
    TTextBuilder text;
    text.AddTarget(address);
    return std::string(text.View());
}

std::uint32_t TR3000::BranchTarget(std::uint16_t offset) const {
    return TInstructionWord{offset}.BranchTarget(InstrAddress);
}

void TR3000::BeginText(const TMnemonic& mnemonic, std::uint32_t color) {
    Line.Clear();
    Line.AddMnemonic(mnemonic, static_cast<char>('0' + TInstructionWord{InstrWord}.CopNumber()));
    TextColor = color;
    Handled = true;
    OperandCount = 0;
}

void TR3000::EndText() {
    DecodedText.assign(Line.View());
}

TOperand& TR3000::AddOperand(TOperandKind kind) {
    // No form has more than MaxOperands; a further one would overwrite the last.
    TOperand& operand = Operands[OperandCount < MaxOperands ? OperandCount++ : MaxOperands - 1];
    operand = TOperand{};
    operand.Kind = kind;
    return operand;
}

void TR3000::AddTarget(std::uint32_t address) {
    TargetStart = Line.Size();
    Line.AddTarget(address);
    TargetLength = Line.Size() - TargetStart;
    HasTarget = true;
    Target = address;
    AddOperand(TOperandKind::Target).Value = address;
}

} // namespace kelpo
