#pragma once
// The edited bytes of an image: those in its range that differ from the file as last loaded
// or read again.

#include <cstdint>

#include "image/kinds/Access.h"

namespace kelpo {

// The held addresses that lie in the range, so that a small file in a large data area is
// scanned only as far as it reaches. A range that wraps (by the signed rule of the range
// test) leaves the whole held span, whose addresses IsEdited then tests one by one.
TAddressSpan HeldInRange(const TAccess& image);

// Calls visit(address, value) for every edited byte, in the order the image holds them.
template <typename TVisit> void ForEachEditedByte(const TAccess& image, TVisit&& visit) {
    const TAddressSpan held = HeldInRange(image);
    for (std::uint32_t i = 0; i < held.Count; ++i) {
        const std::uint32_t address = held.First + i;
        if (image.IsEdited(address)) visit(address, image.ReadByte(address));
    }
}

// Whether the image holds edited bytes at all.
bool HasEdits(const TAccess& image);

// Whether anything would be lost by discarding the image: edited bytes that no Save As has
// written since the last change.
bool HasUnsavedEdits(const TAccess& image);

} // namespace kelpo
