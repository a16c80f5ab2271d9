#pragma once
// The edited bytes of an image placed at their offsets in the loaded file, the common
// ground of Save As and the IPS patch.

#include <cstdint>
#include <string>
#include <vector>

#include "image/kinds/Access.h"

namespace kelpo {

struct TPlacedEdit {
    std::uint64_t Offset = 0;
    std::uint32_t Address = 0;
    std::uint8_t Value = 0;
};

struct TPlacedEdits {
    std::vector<TPlacedEdit> Edits; // by offset, each offset once
    std::string Problem;            // empty when every edit has its place
};

// Refuses, naming the address, an edit where no file byte lies, and two edits that would
// put different values at one offset.
TPlacedEdits PlaceEdits(const TAccess& image);

// The loaded file with every edited byte in its place, extended with zeros up to an edit
// past its end: what Save As writes.
std::vector<std::uint8_t> EditedFile(const TAccess& image, const std::vector<TPlacedEdit>& edits);

} // namespace kelpo
