/*
 * Turns the runs a comparison finds into text: each run becomes one line holding its first
 * address, its length and, for each image in the given order, up to DiffBytesShown of its bytes
 * there or "--".
 */
#include "analysis/compare/DiffText.h"

#include <algorithm>

#include "base/hextext/HexText.h"
#include "image/kinds/Access.h"

namespace kelpo {

void AppendDifferenceLine(std::string& text, const TDifference& difference,
                          std::span<const TAccess* const> images) {
    text += THexDigits(difference.First, 8).View();
    text += ' ';
    text += std::to_string(difference.Length);
    // The bytes shown per image: a run of 40 shows 16 and then "...", and a run of 3 shows all
    // three.
    const std::uint64_t shown = std::min(difference.Length, DiffBytesShown);
    for (const TAccess* image : images) {
        text += ' ';
        // A run is held by an image whole or not at all.
        if (!HoldsAddress(*image, difference.First)) {
            text += "--";
            continue;
        }
        for (std::uint64_t at = 0; at < shown; ++at) {
            const std::uint8_t byte =
                image->ReadByte(difference.First + static_cast<std::uint32_t>(at));
            // Each byte's two hex characters are taken from HexDigitPairs at index 2 * byte.
            text.append(&HexDigitPairs[2 * std::size_t{byte}], 2);
        }
        if (difference.Length > shown) text += "...";
    }
    text += '\n';
}

std::string DifferenceText(const std::vector<TDifference>& differences,
                           std::span<const TAccess* const> images) {
    std::string text;
    for (const TDifference& difference : differences)
        AppendDifferenceLine(text, difference, images);
    return text;
}

} // namespace kelpo
