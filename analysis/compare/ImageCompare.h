#pragma once
// Comparing images address by address, the way a RAM dump is searched for where a game
// keeps a value: the runs of consecutive addresses where the images differ.

#include <cstdint>
#include <span>
#include <vector>

namespace kelpo {

class TAccess;

// The addresses an image holds: its range, LowAddress to HighAddress, both included, less
// the address just past a loaded file's last byte (ContentSpan); none when HighAddress lies
// below LowAddress (an empty image's range). First + Count may pass 0xFFFFFFFF and wrap.
struct THeldRun {
    std::uint32_t First = 0;
    std::uint64_t Count = 0;
};
THeldRun HeldRun(const TAccess& image);
bool HoldsAddress(const TAccess& image, std::uint32_t address);

// A run of consecutive addresses where the images differ. Within it, each image holds every
// address or none.
struct TDifference {
    std::uint32_t First = 0;
    std::uint64_t Length = 0;

    bool operator==(const TDifference&) const = default;
};

// Where the images differ. With two, at the addresses whose bytes differ and at those only
// one of them holds; with three or more, where every image differs from the one before it
// in the list (it changed, then changed again). An address no image holds is never listed.
// The runs are in increasing address order from 0; a run ends where an image starts or
// stops holding addresses, and at 0xFFFFFFFF. Fewer than two images differ nowhere.
std::vector<TDifference> CompareImages(std::span<const TAccess* const> images);

} // namespace kelpo
