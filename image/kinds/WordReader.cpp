#include "image/kinds/WordReader.h"

#include <algorithm>

namespace kelpo {

// The run read through the pointer is where the held bytes and the range meet, taken only
// where that is plain to prove. With D = HighAddress - LowAddress below 2^31, every address
// LowAddress + j for j from 0 to D is in the range: LowAddress - address is -j and
// address - HighAddress is j - D, neither above 0 read as signed numbers. (A larger D, a
// range past half the address space, is read byte by byte.) The held addresses are fewer
// than 2^31 (at most a few MiB, in truth), so the two runs, together shorter than 2^32, meet in one
// run, which starts where one of them starts inside the other.
TWordReader::TWordReader(const TAccess& image) : Image(&image) {
    const std::uint8_t* held = image.HeldBytes();
    const TAddressSpan span = image.HeldAddresses();
    const std::uint32_t low = image.LowAddress;
    const std::uint32_t reach = image.HighAddress - low; // D
    if (held == nullptr || span.Count == 0 || span.Count >= 0x80000000U || reach >= 0x80000000U)
        return;

    std::uint32_t start = 0; // the run's first address, as an offset into the held bytes
    std::uint64_t length = 0;
    if (const std::uint32_t heldFromLow = span.First - low; heldFromLow <= reach) {
        // The held bytes start inside the range.
        First = span.First;
        length = std::min<std::uint64_t>(span.Count, std::uint64_t{reach} - heldFromLow + 1);
    } else if (const std::uint32_t lowInHeld = low - span.First; lowInHeld < span.Count) {
        // The range starts inside the held bytes.
        First = low;
        start = lowInHeld;
        length = std::min<std::uint64_t>(span.Count - lowInHeld, std::uint64_t{reach} + 1);
    } else {
        return;
    }
    if (length < 4) return;
    Bytes = held + start;
    Starts = static_cast<std::uint32_t>(length - 3);
}

std::uint32_t TWordReader::WordByBytes(std::uint32_t address) const {
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(Image->ReadByte(address + i)) << (8 * i);
    return word;
}

} // namespace kelpo
