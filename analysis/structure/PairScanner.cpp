#include "analysis/structure/PairScanner.h"

#include "r3000/decoder/InstructionWord.h"

namespace kelpo {

namespace {

constexpr int Reach = 8;
constexpr unsigned AddiuOpcode = 9;
constexpr unsigned OriOpcode = 13;
constexpr unsigned LuiOpcode = 15;

// The loads and stores, whose second operand is memory: LB to LWR, SB to SWR, LWCz, SWCz.
constexpr bool IsMemoryOpcode(unsigned opcode) {
    return (opcode >= 32 && opcode <= 38) || (opcode >= 40 && opcode <= 43) || opcode == 46 ||
           (opcode >= 48 && opcode <= 51) || (opcode >= 56 && opcode <= 59);
}

} // namespace

void TPairScanner::Reset() {
    *this = TPairScanner{};
    LastWrite.fill(Never);
}

bool TPairScanner::Step(std::uint32_t word, const TWordEffects& effects, std::uint32_t& address) {
    const TInstructionWord instruction{word};
    const unsigned opcode = instruction.Opcode();
    const unsigned reg = instruction.Rs();
    bool found = false;
    if (effects.Known && (opcode == AddiuOpcode || opcode == OriOpcode || IsMemoryOpcode(opcode)) &&
        reg != 0) {
        const std::int64_t write = LastWrite[reg];
        // The branch whose delay slot ended before this word is the one before the last,
        // unless the last is two words back or more.
        const std::int64_t endedBranch = LastBranch <= Index - 2 ? LastBranch : BranchBefore;
        if (write >= Index - Reach && (LuiWritten >> reg & 1U) != 0 && LastUnknown < write &&
            endedBranch < write) {
            found = true;
            address = opcode == OriOpcode ? High[reg] | instruction.Immediate()
                                          : High[reg] + instruction.SignedImmediate();
        }
    }

    if (!effects.Known) LastUnknown = Index;
    if (effects.Branches) {
        BranchBefore = LastBranch;
        LastBranch = Index;
    }
    if (effects.Written != 0) {
        LastWrite[effects.Written] = Index;
        if (opcode == LuiOpcode) {
            LuiWritten |= 1U << effects.Written;
            High[effects.Written] = instruction.Immediate() << 16;
        } else {
            LuiWritten &= ~(1U << effects.Written);
        }
    }
    ++Index;
    return found;
}

} // namespace kelpo
