#include "r3000/R3000.h"

#include "r3000/OperandText.h"

namespace kelpo {

void TR3000::Decode() {
    Handled = false;
    HasTarget = false;
    Byte0 = static_cast<std::uint8_t>(InstrWord);
    Byte1 = static_cast<std::uint8_t>(InstrWord >> 8);
    Byte2 = static_cast<std::uint8_t>(InstrWord >> 16);
    Byte3 = static_cast<std::uint8_t>(InstrWord >> 24);
    Opcode = Byte3 >> 2;
    DecodedText.assign("Unknown Opcode");
    TextColor = White;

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
}

std::string TR3000::RegisterName(int number) {
    std::string name;
    operand_text::AppendRegister(name, number);
    return name;
}

std::string TR3000::FormatOffset(std::uint16_t value) {
    std::string text;
    operand_text::AppendOffset(text, value);
    return text;
}

std::string TR3000::FormatTarget(std::uint32_t address) {
    std::string text;
    operand_text::AppendTarget(text, address);
    return text;
}

std::uint32_t TR3000::BranchTarget(std::uint16_t offset) const {
    // Sign-extend, then scale; all in wrapping unsigned arithmetic.
    const std::uint32_t extended = (offset & 0x8000U) ? (offset | 0xFFFF0000U) : offset;
    return InstrAddress + 4 + (extended << 2);
}

void TR3000::BeginText(const char* mnemonic, std::uint32_t color) {
    DecodedText.assign(mnemonic);
    TextColor = color;
    Handled = true;
}

void TR3000::SetTarget(std::uint32_t address) {
    HasTarget = true;
    Target = address;
}

} // namespace kelpo
