#pragma once
// Reads the 32-bit little-endian words of an image for a run of reads: the listing, the
// windows' lines, the annotations' neighbouring words. A word whose four bytes all lie in
// the range and in the image's held bytes is read through one pointer after one test; any
// other word, one that straddles an end of either, byte by byte through ReadByte, which
// gives 0 outside the range. Both give the same word for every address.
//
// A reader holds where the image's bytes lie and what its range was when it was made; it
// stays right while the bytes change but not once the image is loaded again.

#include <bit>
#include <cstdint>
#include <cstring>

#include "image/kinds/Access.h"

namespace kelpo {

class TWordReader {
public:
    explicit TWordReader(const TAccess& image);

    std::uint32_t Word(std::uint32_t address) const {
        const std::uint32_t at = address - First;
        if (at < Starts) {
            std::uint32_t word;
            std::memcpy(&word, Bytes + at, sizeof word);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
            return word;
        }
        return WordByBytes(address);
    }
    // The word through four calls of ReadByte: the exact path for every address.
    std::uint32_t WordByBytes(std::uint32_t address) const;

    const TAccess* Source() const { return Image; }
    // The addresses read through the pointer: words starting at First to First + Starts - 1.
    std::uint32_t DirectFirst() const { return First; }
    std::uint32_t DirectStarts() const { return Starts; }

private:
    const TAccess* Image;
    const std::uint8_t* Bytes = nullptr;
    std::uint32_t First = 0;
    std::uint32_t Starts = 0;
};

} // namespace kelpo
