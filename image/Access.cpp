/*
 * Range tests through SignedDifference; an address equal to LowAddress or HighAddress counts as
 * inside.
 */
#include "image/Access.h"

namespace kelpo {

bool TAccess::BelowLow(std::uint32_t address) const {
    return SignedDifference(LowAddress, address) > 0;
}

bool TAccess::AboveHigh(std::uint32_t address) const {
    return SignedDifference(address, HighAddress) > 0;
}

bool TAccess::OutOfRange(std::uint32_t address) const {
    return BelowLow(address) || AboveHigh(address);
}

} // namespace kelpo
