#pragma once
// What the structure analysis reads of an image, copied out of it: its words, its entry
// point and the names that carry a size. Taken on the thread that owns the image (which
// may change it afterwards), then analysed anywhere.

#include <cstdint>
#include <optional>
#include <vector>

#include "image/kinds/Access.h"

namespace kelpo {

struct TSizedName {
    std::uint32_t Address = 0;
    std::uint32_t Size = 0; // in bytes, above 0
};

struct TStructureInput {
    // The address of Words[0], a multiple of 4.
    std::uint32_t First = 0;
    std::vector<std::uint32_t> Words;
    // pc0: where the program starts.
    std::optional<std::uint32_t> Entry;
    // In the order the image holds them.
    std::vector<TSizedName> SizedNames;
};

// The image's words that lie wholly in its range and in the bytes it holds, from the first
// multiple of 4 on; its header symbol pc0; every symbol with a size.
TStructureInput StructureInput(const TAccess& image);

} // namespace kelpo
