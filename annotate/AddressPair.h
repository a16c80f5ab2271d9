#pragma once
// The pairs option: an address built from two halves, LUI r, hi and a later instruction
// that adds or ORs a low half to r or uses r as the base of a load or store.

#include <cstdint>
#include <optional>

namespace kelpo {

class TAccess;
class TR3000;

// The address the decoded word completes, or nothing. The LUI's value is followed for at
// most eight words, and only until its register is written again or the delay slot of a
// branch or jump ends; a word that reads the register and writes it still completes one.
std::optional<std::uint32_t> PairAddress(const TAccess& image, const TR3000& decoder);

} // namespace kelpo
