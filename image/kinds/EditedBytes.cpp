#include "image/kinds/EditedBytes.h"

#include <algorithm>

namespace kelpo {

TAddressSpan HeldInRange(const TAccess& image) {
    const TAddressSpan held = image.HeldAddresses();
    if (SignedDifference(image.HighAddress, image.LowAddress) < 0) return held;
    const std::uint64_t inRange = std::uint64_t{image.HighAddress - image.LowAddress} + 1;
    // Where the range starts, seen from the held span's first address, and the other way.
    const std::uint32_t lowAfterFirst = image.LowAddress - held.First;
    const std::uint32_t firstAfterLow = held.First - image.LowAddress;
    if (lowAfterFirst < held.Count)
        return {image.LowAddress, static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                      held.Count - lowAfterFirst, inRange))};
    if (firstAfterLow < inRange)
        return {held.First, static_cast<std::uint32_t>(
                                std::min<std::uint64_t>(held.Count, inRange - firstAfterLow))};
    return {held.First, 0};
}

bool HasEdits(const TAccess& image) {
    const TAddressSpan held = HeldInRange(image);
    for (std::uint32_t i = 0; i < held.Count; ++i)
        if (image.IsEdited(held.First + i)) return true;
    return false;
}

bool HasUnsavedEdits(const TAccess& image) {
    // The revision first: it costs nothing, the scan up to a whole data area.
    return !image.EditsSaved() && HasEdits(image);
}

} // namespace kelpo
