#pragma once
// An image over bytes the test gives, at any address, without a file: its range runs from
// the first byte's address to one past the last, so that what the listing and the searches
// cover (LowAddress to HighAddress - 1) is exactly the bytes given.

#include <memory>
#include <vector>

#include "support/FakeImage.h"

namespace kelpo::testing {

inline std::unique_ptr<TFakeImage> ByteImage(std::uint32_t low,
                                             const std::vector<std::uint8_t>& bytes) {
    auto image = std::make_unique<TFakeImage>(
        low, bytes,
        [low](std::uint32_t address) { return std::optional<std::uint64_t>(address - low); },
        static_cast<std::uint32_t>(bytes.size()));
    image->HighAddress = low + static_cast<std::uint32_t>(bytes.size());
    return image;
}

} // namespace kelpo::testing
