#pragma once
// The addresses that hold an image's content, from its lowest to its highest: its range,
// less the address just past a loaded file's last byte. The windows show that address (it
// reads 0), as they always have, but no file holds it, so an export or a comparison of the
// image's bytes leaves it out.

#include <cstdint>

namespace kelpo {

class TAccess;

// First + Count may pass 0xFFFFFFFF and wrap; Count is 0 for an empty image.
struct TContentSpan {
    std::uint32_t First = 0;
    std::uint64_t Count = 0;
};

TContentSpan ContentSpan(const TAccess& image);

} // namespace kelpo
