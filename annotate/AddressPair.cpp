#include "annotate/AddressPair.h"

#include <algorithm>
#include <bit>

#include "annotate/CodeWindow.h"
#include "r3000/InstructionWord.h"
#include "r3000/R3000.h"
#include "r3000/WordEffects.h"

namespace kelpo {

namespace {

constexpr int Reach = 8;
static_assert(Reach <= TCodeWindow::Before);
constexpr unsigned AddiuOpcode = 9;
constexpr unsigned OriOpcode = 13;
constexpr unsigned LuiOpcode = 15;

} // namespace

// Most lines complete no address, and which do is as good as random to the processor: the
// work is done without a guess per line, and decided by one test at the end, which is
// nearly always false.
bool FindPairAddress(const TCodeWindow& code, const TR3000& decoder, std::uint32_t& address) {
    // The register that holds the high half, and the low half added (ADDIU and the offsets,
    // signed) or ORed (ORI), as the recorded operands say: the memory operand of a load or
    // store, which is always the second, or ADDIU's and ORI's source and immediate.
    const unsigned opcode = TInstructionWord{decoder.InstrWord}.Opcode();
    const bool memory =
        decoder.OperandCount >= 2 && decoder.Operands[1].Kind == TOperandKind::Memory;
    const bool addOrOr =
        (opcode == AddiuOpcode || opcode == OriOpcode) && decoder.OperandCount == 3;
    const TOperand& low = memory ? decoder.Operands[1] : decoder.Operands[2];
    const unsigned reg = decoder.Operands[1].Register;

    // Every word back to the reach marks whether the search ends there: at a word that
    // writes the register, at a word that is no instruction, or at a branch whose delay
    // slot has ended (one right before the line has the line as its delay slot). The
    // nearest mark decides.
    unsigned ends = 1U << (Reach + 1), stops = 0;
    for (int back = 1; back <= Reach; ++back) {
        const TWordEffects& effects = code.Effects(-back);
        const bool stop = !effects.Known || (effects.Branches && back > 1);
        const bool writes = effects.Written == reg;
        ends |= static_cast<unsigned>(stop || writes) << back;
        stops |= static_cast<unsigned>(stop) << back;
    }
    const int nearest = std::countr_zero(ends);
    const TInstructionWord lui{code.Word(-std::min(nearest, Reach))};
    // zr is never loaded: LUI zr leaves it 0.
    const bool found = (memory || addOrOr) && reg != 0 && nearest <= Reach &&
                       (stops & (1U << nearest)) == 0 && lui.Opcode() == LuiOpcode;
    if (!found) return false;
    const std::uint32_t high = lui.Immediate() << 16;
    address = low.Signed ? high + low.Value : high | low.Value;
    return true;
}

} // namespace kelpo
