#pragma once
// Whether a word is one a compiler writes: the R3000 defines it, it writes no result to
// zr (NOP aside), the fields its form leaves unused are 0, and it is no branch that can
// never be taken. Data that happens to decode seldom passes all of these.

#include <cstdint>

#include "r3000/decoder/WordEffects.h"

namespace kelpo {

bool IsPlausibleCode(std::uint32_t word);
// The same for a word whose effects are known already.
bool IsPlausibleCode(std::uint32_t word, const TWordEffects& effects);

} // namespace kelpo
