#pragma once
// A PS-X EXE of random words at RandomExeLoad, RandomExeTextSize bytes of text: every
// instruction group and many links, for the benchmarks that draw or search listings.

#include <cstdint>
#include <memory>

#include "image/kinds/Access.h"

namespace kelpo {

inline constexpr std::uint32_t RandomExeLoad = 0x80010000;
inline constexpr std::uint32_t RandomExeTextSize = 0x40000;

// The same words for the same seed; loaded from a temporary file, as a user's would be.
std::shared_ptr<TAccess> RandomExe(std::uint32_t seed);

} // namespace kelpo
