#include "image/kinds/ContentSpan.h"

#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"

namespace kelpo {

TContentSpan ContentSpan(const TAccess& image) {
    if (SignedDifference(image.HighAddress, image.LowAddress) < 0) return {image.LowAddress, 0};
    std::uint64_t count = std::uint64_t{image.HighAddress - image.LowAddress} + 1;
    // Their HighAddress is the address just past the file's last byte.
    if (dynamic_cast<const TAcFile*>(&image) || dynamic_cast<const TAcFilePSE*>(&image)) --count;
    return {image.LowAddress, count};
}

} // namespace kelpo
