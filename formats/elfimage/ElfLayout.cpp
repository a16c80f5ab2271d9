/*
 * Places a read ELF file's segments for an image and maps image addresses back to file offsets.
 * LayOutSegments drops segments that take no memory, sorts the rest by address, and refuses
 * overlaps, ends past 2^32 and spans over MaxElfRange; ElfFileOffset searches the sorted,
 * non-overlapping list it keeps.
 */
#include "formats/elfimage/ElfLayout.h"

#include <algorithm>

#include "base/hextext/HexText.h"

namespace kelpo {

namespace {

std::string Hex(std::uint64_t value) {
    return "0x" + HexText8(static_cast<std::uint32_t>(value));
}

// One past the segment's last address, which may be 2^32.
std::uint64_t EndOf(const TElfSegment& segment) {
    // Summed in 64 bits: a segment at 0xFFFFF000 of 0x1000 bytes ends at 0x100000000 instead of
    // wrapping to 0.
    return std::uint64_t{segment.Address} + segment.MemorySize;
}

} // namespace

std::string LayOutSegments(const TElfFile& elf, TElfLayout& layout) {
    // Reset first, so a file that fails leaves an empty layout.
    layout = TElfLayout{};
    std::vector<TElfSegment> segments;
    std::copy_if(elf.Segments.begin(), elf.Segments.end(), std::back_inserter(segments),
                 [](const TElfSegment& segment) { return segment.MemorySize != 0; });
    if (segments.empty()) return "it has no loadable segment";
    std::sort(segments.begin(), segments.end(),
              [](const TElfSegment& a, const TElfSegment& b) { return a.Address < b.Address; });
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (EndOf(segments[i]) > 0x100000000u)
            return "the loadable segment at " + Hex(segments[i].Address) +
                   " runs past address 0xFFFFFFFF";
        // Touching segments pass: one at 0x1000 of 0x800 bytes ends at 0x1800, so a next one at
        // 0x1800 is accepted and one at 0x17FF refused.
        if (i + 1 < segments.size() && EndOf(segments[i]) > segments[i + 1].Address)
            return "the loadable segments at " + Hex(segments[i].Address) + " and " +
                   Hex(segments[i + 1].Address) + " overlap";
    }
    const std::uint64_t low = segments.front().Address;
    const std::uint64_t end = EndOf(segments.back());
    if (end - low > MaxElfRange)
        return "its loadable segments span " + Hex(end - low) + " bytes from " + Hex(low) +
               ", more than 8 MiB";
    layout.Low = static_cast<std::uint32_t>(low);
    // High is inclusive; end is above low, as each kept segment takes memory, and at most 2^32, so
    // end - 1 fits.
    layout.High = static_cast<std::uint32_t>(end - 1);
    layout.Segments = std::move(segments);
    return {};
}

std::optional<std::uint32_t> ElfFileOffset(const TElfLayout& layout, std::uint32_t address) {
    // The last segment that starts at or below the address is the only one that may hold it.
    const auto after = std::upper_bound(
        layout.Segments.begin(), layout.Segments.end(), address,
        [](std::uint32_t a, const TElfSegment& segment) { return a < segment.Address; });
    if (after == layout.Segments.begin()) return std::nullopt;
    const TElfSegment& segment = *(after - 1);
    const std::uint32_t into = address - segment.Address;
    // FileSize is at most MemorySize, so this also refuses addresses past the segment's end.
    if (into >= segment.FileSize) return std::nullopt;
    return segment.FileOffset + into;
}

} // namespace kelpo
