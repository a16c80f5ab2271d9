#pragma once
// The pairs option: an address built from two halves, LUI r, hi and a later instruction
// that adds or ORs a low half to r or uses r as the base of a load or store.

#include <cstdint>

namespace kelpo {

class TCodeWindow;
class TR3000;

// Whether the decoded word completes an address, and which. The LUI's value is followed
// for at most eight words, and only until its register is written again or the delay slot
// of a branch or jump ends; a word that reads the register and writes it still completes
// one. code holds the words around the decoded word. (A flag and an out value rather than
// an optional: this runs for every line, and the optional's return cost a stall each.)
bool FindPairAddress(const TCodeWindow& code, const TR3000& decoder, std::uint32_t& address);

} // namespace kelpo
