/*
 * Decode splits InstrWord into its four bytes and six-bit opcode, hands opcodes 0 to 3 to their
 * own groups, then tries the primary and coprocessor groups while no group has set Handled, and
 * labels whatever is left unknown. The helpers each format one piece of text through a
 * TTextBuilder.
 */
#include "r3000/R3000.h"

#include "r3000/InstructionWord.h"

namespace kelpo {

void TR3000::Decode() {
    Handled = false;
    HasTarget = false;
    Byte0 = static_cast<std::uint8_t>(InstrWord);
    Byte1 = static_cast<std::uint8_t>(InstrWord >> 8);
    Byte2 = static_cast<std::uint8_t>(InstrWord >> 16);
    Byte3 = static_cast<std::uint8_t>(InstrWord >> 24);
    // The opcode is the top six bits: for 0x8FBF0010 Byte3 is 0x8F, and 0x8F >> 2 is 35.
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
        OperandCount = 0;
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

} // namespace kelpo
