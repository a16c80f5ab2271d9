#pragma once
// The text of a comparison as kelpo-list --diff writes it: one line per run of differing
// addresses, "80010000 3 0A0B0C 0A0B0D --", LF-terminated: the first address in eight
// upper-case hexadecimal digits, the length in decimal, then each image's bytes there in
// upper-case hexadecimal without spaces (the first 16, then "..."), or "--" for an image
// that does not hold them; one space between fields.

#include <span>
#include <string>
#include <vector>

#include "analysis/compare/ImageCompare.h"

namespace kelpo {

class TAccess;

// The most bytes of a run shown per image.
inline constexpr std::uint64_t DiffBytesShown = 16;

void AppendDifferenceLine(std::string& text, const TDifference& difference,
                          std::span<const TAccess* const> images);
std::string DifferenceText(const std::vector<TDifference>& differences,
                           std::span<const TAccess* const> images);

} // namespace kelpo
