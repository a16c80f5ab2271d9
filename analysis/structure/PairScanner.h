#pragma once
// The pairs option's rule (annotate/AddressPair.h) run forward over a stream of words in
// one pass: LUI r, hi, then within eight words an ADDIU or ORI of r, or a load or store
// based on r, with no write of r between, no word the R3000 does not define and no branch
// whose delay slot has ended. FindPairAddress answers the same for one line from the words
// around it; this keeps the little it needs of the words before instead, so that a whole
// image costs a few operations a word.

#include <array>
#include <cstdint>

#include "r3000/decoder/WordEffects.h"

namespace kelpo {

class TPairScanner {
public:
    // Forgets every word seen: the next word is read as the first of a stream.
    void Reset();
    // Takes the next word of the stream; true when it completes an address, given in
    // address.
    bool Step(std::uint32_t word, const TWordEffects& effects, std::uint32_t& address);

private:
    static constexpr std::int64_t Never = -1000;
    std::int64_t Index = 0;
    // Per register, the index of the last word that wrote it and whether that was a LUI,
    // with its high half.
    std::array<std::int64_t, 32> LastWrite{};
    std::array<std::uint32_t, 32> High{};
    std::uint32_t LuiWritten = 0; // a bit per register
    std::int64_t LastUnknown = Never;
    // The last two branches, for the one whose delay slot has ended.
    std::int64_t LastBranch = Never;
    std::int64_t BranchBefore = Never;
};

} // namespace kelpo
