#include "r3000/R3000.h"

namespace kelpo {

void TR3000::Decode() {
    Handled = false;
    HasTarget = false;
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
    // Sign-extend, then scale; all in wrapping unsigned arithmetic.
    const std::uint32_t extended = (offset & 0x8000U) ? (offset | 0xFFFF0000U) : offset;
    return InstrAddress + 4 + (extended << 2);
}

void TR3000::BeginText(const TMnemonic& mnemonic, std::uint32_t color) {
    Line.Clear();
    Line.AddMnemonic(mnemonic);
    TextColor = color;
    Handled = true;
}

void TR3000::EndText() {
    DecodedText.assign(Line.View());
}

void TR3000::SetTarget(std::uint32_t address) {
    HasTarget = true;
    Target = address;
}

} // namespace kelpo
