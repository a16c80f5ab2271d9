#pragma once
// Where an ELF file's loadable segments go in an image: at their addresses, the range
// running from the lowest to the end of the highest, and what keeps a file from loading
// (no segment, segments that overlap or run past FFFFFFFF, a range over 8 MiB).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/elf/ElfReader.h"

namespace kelpo {

// The widest range an ELF image takes: the development console's 8 MiB of memory.
inline constexpr std::uint32_t MaxElfRange = 8'388'608;

struct TElfLayout {
    std::uint32_t Low = 0;
    std::uint32_t High = 0;
    // The loadable segments that take memory, by rising address; none overlap.
    std::vector<TElfSegment> Segments;
};

// Lays the file's segments out; "" when it can be loaded, else what keeps it from loading,
// in words to show the user.
std::string LayOutSegments(const TElfFile& elf, TElfLayout& layout);

// The file offset of the address's byte: inside a segment's bytes from the file. None in a
// gap between segments, in the part of a segment past its file data, and outside them all.
std::optional<std::uint32_t> ElfFileOffset(const TElfLayout& layout, std::uint32_t address);

} // namespace kelpo
