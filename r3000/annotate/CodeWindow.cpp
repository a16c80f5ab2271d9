/*
 * Fills a TCodeWindow and searches its earlier words for the constant a register last received, as
 * the bios option does.
 */
#include "r3000/annotate/CodeWindow.h"

#include "r3000/decoder/InstructionWord.h"

namespace kelpo {

void TCodeWindow::Load(const TAccess& image, std::uint32_t address) {
    LineAddress = address;
    Reader.emplace(image);
    for (int offset = -Before; offset <= After; ++offset)
        Read(offset);
    // The glance is rebuilt from the eight earlier words, farthest first, so offset -1 ends in
    // byte 0 of Written and bit 1 of Unknown and Branch.
    Written = 0;
    Unknown = Branch = 0;
    for (int offset = -Before; offset <= -1; ++offset)
        Pass(Effects(offset));
    Loaded = true;
}

std::optional<std::uint32_t> LoadedConstant(std::uint32_t bits, unsigned reg) {
    constexpr unsigned AddiuOpcode = 9;
    constexpr unsigned OriOpcode = 13;
    const TInstructionWord word{bits};
    if (word.Rs() != 0 || word.Rt() != reg) return std::nullopt;
    // ADDIU widens its immediate by sign and ORI by zeros: 0xFFFF loads 0xFFFFFFFF through ADDIU
    // and 0x0000FFFF through ORI.
    if (word.Opcode() == AddiuOpcode) return word.SignedImmediate();
    if (word.Opcode() == OriOpcode) return word.Immediate();
    return std::nullopt;
}

std::optional<std::uint32_t> LastWriteBefore(const TCodeWindow& code, unsigned reg, int count) {
    // zr is never written; a word that writes nothing says 0 too.
    if (reg == 0) return std::nullopt;
    for (int offset = -1; offset >= -count; --offset) {
        const TWordEffects& effects = code.Effects(offset);
        // An undefined word or a branch ends the search with nothing, even if a write of reg lies
        // further back.
        if (!effects.Known || effects.Branches) return std::nullopt;
        if (effects.Written == reg) return code.Word(offset);
    }
    return std::nullopt;
}

} // namespace kelpo
