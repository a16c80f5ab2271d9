#pragma once
// Instruction words for the tests over many words: every primary opcode, SPECIAL function
// code, REGIMM condition and coprocessor form, each with many field values, some with the
// fields an instruction leaves unused set to zero and some with them filled.

#include <cstdint>
#include <vector>

namespace kelpo::testing {

// samples scales how many words each form gets; the same seed gives the same words.
std::vector<std::uint32_t> CoverageWords(unsigned samples, std::uint32_t seed);

} // namespace kelpo::testing
