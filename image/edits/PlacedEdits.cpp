/*
 * Maps each edited byte to a file offset through the image's FileOffset, then sorts the edits and
 * merges them so each offset appears once; EditedFile lays that list over a copy of the loaded
 * bytes. Any failure clears the edits and leaves only the problem text, so callers test Problem
 * first.
 */
#include "image/edits/PlacedEdits.h"

#include <algorithm>

#include "base/hextext/HexText.h"
#include "image/kinds/EditedBytes.h"

namespace kelpo {

TPlacedEdits PlaceEdits(const TAccess& image) {
    TPlacedEdits placed;
    std::uint32_t homeless = 0;
    bool anyHomeless = false;
    ForEachEditedByte(image, [&](std::uint32_t address, std::uint8_t value) {
        const std::optional<std::uint64_t> offset = image.FileOffset(address);
        if (!offset) {
            // Only the first homeless address is named; the other edits are still collected, then
            // cleared below.
            if (!anyHomeless) homeless = address;
            anyHomeless = true;
            return;
        }
        placed.Edits.push_back({*offset, address, value});
    });
    if (anyHomeless) {
        placed.Problem = "The edited byte at " + HexText8(homeless) + " has no place in the file.";
        placed.Edits.clear();
        return placed;
    }
    // A stable sort keeps scan order among equal offsets, so a conflict names the earlier-scanned
    // address first.
    std::stable_sort(
        placed.Edits.begin(), placed.Edits.end(),
        [](const TPlacedEdit& a, const TPlacedEdit& b) { return a.Offset < b.Offset; });
    std::vector<TPlacedEdit> unique;
    unique.reserve(placed.Edits.size());
    for (const TPlacedEdit& edit : placed.Edits) {
        if (!unique.empty() && unique.back().Offset == edit.Offset) {
            // Two addresses that put the same value at one offset do not conflict: the first is
            // kept.
            if (unique.back().Value == edit.Value) continue;
            placed.Problem = "The edited bytes at " + HexText8(unique.back().Address) + " and " +
                             HexText8(edit.Address) + " share one place in the file.";
            placed.Edits.clear();
            return placed;
        }
        unique.push_back(edit);
    }
    placed.Edits = std::move(unique);
    return placed;
}

std::vector<std::uint8_t> EditedFile(const TAccess& image, const std::vector<TPlacedEdit>& edits) {
    std::vector<std::uint8_t> file(image.FileBytes.begin(), image.FileBytes.end());
    // The edits are sorted by offset, so the last one alone decides how far the file grows; resize
    // fills the gap with zeros.
    if (!edits.empty() && edits.back().Offset >= file.size()) file.resize(edits.back().Offset + 1);
    for (const TPlacedEdit& edit : edits)
        file[edit.Offset] = edit.Value;
    return file;
}

} // namespace kelpo
