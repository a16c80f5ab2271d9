/*
 * Decodes one word by splitting it into bytes and an opcode, letting the group routines write text
 * into Line, falling back to an unknown text, and then applying the simple option. Decode copies
 * the text into DecodedText, while DecodeInto leaves it in the caller's buffer. AskGroup runs a
 * single group and keeps an earlier Handled set.
 */
#include "r3000/decoder/R3000.h"

#include "r3000/decoder/InstructionWord.h"

namespace kelpo {

void TR3000::Decode() {
    Line.ClearOwn();
    DecodeWord();
    DecodedText.assign(Line.View());
}

void TR3000::DecodeInto(char* to) {
    Line.ClearInto(to);
    DecodeWord();
}

void TR3000::AskGroup(void (TR3000::*group)()) {
    // Saves Handled so that a group which does not recognise the word cannot clear a success from
    // an earlier ask.
    const bool handled = Handled;
    Handled = false;
    Line.ClearOwn();
    (this->*group)();
    if (Handled) DecodedText.assign(Line.View());
    Handled = Handled || handled;
}

void TR3000::DecodeSpecial() {
    AskGroup(&TR3000::SpecialGroup);
}
void TR3000::DecodeRegImm() {
    AskGroup(&TR3000::RegImmGroup);
}
void TR3000::DecodeJump() {
    AskGroup(&TR3000::JumpGroup);
}
void TR3000::DecodePrimary() {
    AskGroup(&TR3000::PrimaryGroup);
}
void TR3000::DecodeCoprocessor() {
    AskGroup(&TR3000::CoprocessorGroup);
}
void TR3000::DecodeCopOperation() {
    AskGroup(&TR3000::CopOperationGroup);
}

void TR3000::DecodeWord() {
    Handled = false;
    HasTarget = false;
    Byte0 = static_cast<std::uint8_t>(InstrWord);
    Byte1 = static_cast<std::uint8_t>(InstrWord >> 8);
    Byte2 = static_cast<std::uint8_t>(InstrWord >> 16);
    Byte3 = static_cast<std::uint8_t>(InstrWord >> 24);
    Opcode = Byte3 >> 2;

    // Opcodes 0 to 3 try their own group first; any word still unhandled goes on to the primary
    // and then the coprocessor group, so this order decides which group claims a word.
    switch (Opcode) {
    case 0:
        SpecialGroup();
        break;
    case 1:
        RegImmGroup();
        break;
    case 2:
    case 3:
        JumpGroup();
        break;
    default:
        break;
    }
    if (!Handled) PrimaryGroup();
    if (!Handled) CoprocessorGroup();

    if (!Handled) {
        Line.Clear();
        Line.Add(std::string_view("Unknown Opcode"));
        TextColor = White;
        OperandCount = 0;
    }
    if (Options.Simple) Simplify();
}

std::string TR3000::RegisterName(int number) {
    TTextBuilder name;
    name.AddRegister(number);
    return std::string(name.View());
}

std::string TR3000::FormatOffset(std::uint16_t value) {
    TTextBuilder text;
    TTextRun run(text);
    run.AddOffset(value);
    run.End();
    return std::string(text.View());
}

std::string TR3000::FormatTarget(std::uint32_t address) {
    TTextBuilder text;
    TTextRun run(text);
    run.AddTarget(address);
    run.End();
    return std::string(text.View());
}

std::uint32_t TR3000::BranchTarget(std::uint16_t offset) const {
    return TInstructionWord{offset}.BranchTarget(InstrAddress);
}

} // namespace kelpo
