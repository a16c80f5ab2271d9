#include "analysis/compare/ComparisonMarks.h"

#include <algorithm>

#include "image/kinds/AcMemory.h"

namespace kelpo {

namespace {

bool RunHolds(const TDifference& run, std::uint32_t address) {
    return address - run.First < run.Length;
}

} // namespace

bool TComparisonMarks::MarksAny(std::uint32_t first, std::uint32_t count) const {
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t address = first + k;
        // The last run that starts at or below the address is the only one that can hold it.
        auto after = std::upper_bound(
            Runs.begin(), Runs.end(), address,
            [](std::uint32_t value, const TDifference& run) { return value < run.First; });
        if (after != Runs.begin() && RunHolds(*std::prev(after), address)) return true;
    }
    return false;
}

std::unique_ptr<TAccess> ImageAsLoaded(const TAccess& image, std::uint64_t limit) {
    const THeldRun held = HeldRun(image);
    if (held.Count > limit) return nullptr;
    std::vector<std::uint8_t> bytes(held.Count);
    for (std::uint64_t k = 0; k < held.Count; ++k)
        bytes[k] = image.OriginalByte(held.First + static_cast<std::uint32_t>(k));
    auto loaded = std::make_unique<TAcMemory>(held.First, bytes);
    // The addresses the image holds and no more (not the one past a file's end); an empty
    // image's range as it is.
    if (held.Count == 0) {
        loaded->LowAddress = image.LowAddress;
        loaded->HighAddress = image.HighAddress;
    }
    return loaded;
}

} // namespace kelpo
