#include "r3000/annotate/AddressPair.h"

#include <algorithm>
#include <bit>

#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/InstructionWord.h"
#include "r3000/decoder/R3000.h"
#include "r3000/decoder/WordEffects.h"

namespace kelpo {

namespace {

constexpr int Reach = 8;
static_assert(Reach == TCodeWindow::Before);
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
    // nearest mark decides. The bytes of the registers written are compared with reg all
    // at once: a byte of differ is 0 where its word writes reg, and the zero-byte test
    // below is exact for the nearest such byte, which is all that counts.
    constexpr std::uint64_t Ones = 0x0101010101010101;
    const std::uint64_t differ = code.WrittenBefore() ^ (Ones * reg);
    const std::uint64_t zeroBytes = (differ - Ones) & ~differ & (Ones << 7);
    // One bit per byte, byte k - 1 to bit k.
    const auto writes = static_cast<unsigned>(((zeroBytes >> 7) * 0x0102040810204080) >> 56) << 1;
    const unsigned stops = code.UnknownBefore() | (code.BranchesBefore() & ~2U);
    const int nearest = std::countr_zero(writes | stops | 1U << (Reach + 1));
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
