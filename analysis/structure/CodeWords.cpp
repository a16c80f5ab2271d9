#include "analysis/structure/CodeWords.h"

#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

namespace {

// The field that names what the word writes is 0.
bool WritesZr(std::uint32_t bits) {
    using namespace word_effects;
    const TInstructionWord word{bits};
    const unsigned opcode = word.Opcode();
    TEntry entry = Primary[opcode];
    if (opcode == 0) entry = Special[word.Funct()];
    if (opcode == 1) entry = RegImm[word.Rt()];
    if (opcode >= 16 && opcode <= 19) entry = Cop[word.Rs()];
    return entry.Shift != 0 && ((bits >> entry.Shift) & 31) == 0;
}

bool PlausibleSpecial(const TInstructionWord& word) {
    switch (word.Funct()) {
    case 0x00: // SLL, SRL, SRA
    case 0x02:
    case 0x03:
        return word.Rs() == 0;
    case 0x08: // JR
        return word.Rs() != 0 && word.Rt() == 0 && word.Rd() == 0 && word.Shift() == 0;
    case 0x09: // JALR
        return word.Rs() != 0 && word.Rt() == 0 && word.Shift() == 0;
    case 0x0C: // SYSCALL and BREAK carry a code
    case 0x0D:
        return true;
    case 0x10: // MFHI, MFLO
    case 0x12:
        return word.Rs() == 0 && word.Rt() == 0 && word.Shift() == 0;
    case 0x11: // MTHI, MTLO
    case 0x13:
        return word.Rt() == 0 && word.Rd() == 0 && word.Shift() == 0;
    case 0x18: // MULT, MULTU, DIV, DIVU
    case 0x19:
    case 0x1A:
    case 0x1B:
        return word.Rd() == 0 && word.Shift() == 0;
    default:
        return word.Shift() == 0;
    }
}

} // namespace

bool IsPlausibleCode(std::uint32_t bits) {
    return IsPlausibleCode(bits, WordEffects(bits));
}

bool IsPlausibleCode(std::uint32_t bits, const TWordEffects& effects) {
    if (bits == 0) return true;
    if (!effects.Known || WritesZr(bits)) return false;
    const TInstructionWord word{bits};
    switch (word.Opcode()) {
    case 0:
        return PlausibleSpecial(word);
    case 1: // BLTZ zr and BLTZAL zr are never taken
        return !(word.Rs() == 0 && (word.Rt() == 0 || word.Rt() == 16));
    case 6: // BLEZ, BGTZ
    case 7:
        return word.Rt() == 0;
    case 15: // LUI
        return word.Rs() == 0;
    default:
        return true;
    }
}

} // namespace kelpo
