#include "annotate/AddressPair.h"

#include "annotate/CodeAround.h"
#include "r3000/InstructionWord.h"
#include "r3000/R3000.h"
#include "r3000/WordEffects.h"

namespace kelpo {

namespace {

constexpr unsigned Reach = 8;
constexpr unsigned AddiuOpcode = 9;
constexpr unsigned OriOpcode = 13;
constexpr unsigned LuiOpcode = 15;

// The register the word takes the high half from and the low half it adds (ADDIU and the
// offsets, signed) or ORs (ORI), read from its recorded operands.
struct TLowHalf {
    unsigned Register = 0;
    TOperand Low;
};

std::optional<TLowHalf> LowHalfOf(const TR3000& decoder) {
    const unsigned opcode = TInstructionWord{decoder.InstrWord}.Opcode();
    if ((opcode == AddiuOpcode || opcode == OriOpcode) && decoder.OperandCount == 3)
        return TLowHalf{decoder.Operands[1].Register, decoder.Operands[2]};
    for (std::size_t at = 0; at < decoder.OperandCount; ++at) {
        const TOperand& operand = decoder.Operands[at];
        if (operand.Kind == TOperandKind::Memory) return TLowHalf{operand.Register, operand};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> PairAddress(const TAccess& image, const TR3000& decoder) {
    const auto low = LowHalfOf(decoder);
    // zr is never loaded: LUI zr leaves it 0.
    if (!low || low->Register == 0) return std::nullopt;

    for (unsigned back = 1; back <= Reach; ++back) {
        const std::uint32_t before = decoder.InstrAddress - 4 * back;
        if (image.OutOfRange(before)) return std::nullopt;
        const std::uint32_t word = WordAt(image, before);
        const TWordEffects effects = WordEffects(word);
        if (!effects.Known) return std::nullopt;
        // A branch right before the line has it as its delay slot; an earlier one's delay
        // slot has ended.
        if (effects.Branches && back > 1) return std::nullopt;
        if (effects.Written != low->Register) continue;
        const TInstructionWord lui{word};
        if (lui.Opcode() != LuiOpcode) return std::nullopt;
        const std::uint32_t high = lui.Immediate() << 16;
        return low->Low.Signed ? high + low->Low.Value : high | low->Low.Value;
    }
    return std::nullopt;
}

} // namespace kelpo
