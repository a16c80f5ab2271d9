#pragma once
// What a word does to the CPU's registers and to the flow of control, without its text:
// what the annotations need to know of the words around a line. Reads every word as the
// R3000 runs it, whatever the decoding options show.

#include <cstdint>

namespace kelpo {

struct TWordEffects {
    // The R3000 defines the word; an undefined one is most likely data among the code.
    bool Known = false;
    // The CPU register the word writes; 0 when it writes none (zr never changes).
    std::uint8_t Written = 0;
    // A branch or jump: the word after it, its delay slot, is the last one it keeps to.
    bool Branches = false;

    bool operator==(const TWordEffects&) const = default;
};

TWordEffects WordEffects(std::uint32_t word);

} // namespace kelpo
