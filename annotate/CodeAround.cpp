/*
 * Looks at neighbouring instruction words for the annotations. LoadedConstant recognises a
 * constant loaded from zr. LastWriteBefore walks back from an address, at most count words, to the
 * nearest word that writes a register.
 */
#include "annotate/CodeAround.h"

#include "r3000/InstructionWord.h"
#include "r3000/WordEffects.h"

namespace kelpo {

namespace {

constexpr unsigned AddiuOpcode = 9;
constexpr unsigned OriOpcode = 13;

} // namespace

std::optional<std::uint32_t> LoadedConstant(std::uint32_t bits, unsigned reg) {
    const TInstructionWord word{bits};
    // Only zr as the source makes the immediate the whole value. ADDIU sign-extends it (0xFFFF
    // gives 0xFFFFFFFF) and ORI zero-extends it (0xFFFF gives 0x0000FFFF).
    if (word.Rs() != 0 || word.Rt() != reg) return std::nullopt;
    if (word.Opcode() == AddiuOpcode) return word.SignedImmediate();
    if (word.Opcode() == OriOpcode) return word.Immediate();
    return std::nullopt;
}

std::optional<std::uint32_t> LastWriteBefore(const TAccess& image, std::uint32_t address,
                                             unsigned reg, unsigned count) {
    // zr is never written; a word that writes nothing says 0 too.
    if (reg == 0) return std::nullopt;
    for (unsigned back = 1; back <= count; ++back) {
        const std::uint32_t before = address - 4 * back;
        // back 1 is the word just before address. Once a step leaves the image the search gives up
        // rather than reading zeros.
        if (image.OutOfRange(before)) return std::nullopt;
        const std::uint32_t word = WordAt(image, before);
        const TWordEffects effects = WordEffects(word);
        // Past a branch or an undefined word the register's value is no longer known.
        if (!effects.Known || effects.Branches) return std::nullopt;
        if (effects.Written == reg) return word;
    }
    return std::nullopt;
}

} // namespace kelpo
