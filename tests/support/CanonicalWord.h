#pragma once
// Whether a word is the one encoding of its decoded text that the assembler gives: every
// bit the text does not show is zero. Found by decoding rather than by a list of fields:
// a set bit whose clearing leaves the text as it was is a bit the text does not show.

#include <cstdint>
#include <string>

#include "r3000/decoder/R3000.h"

namespace kelpo::testing {

// decoder keeps its address and options; its text is left as the word's own.
inline bool IsCanonicalWord(TR3000& decoder, std::uint32_t word) {
    decoder.InstrWord = word;
    decoder.Decode();
    const std::string text = decoder.DecodedText;
    bool canonical = true;
    for (unsigned bit = 0; bit < 32 && canonical; ++bit) {
        if ((word & (1U << bit)) == 0) continue;
        decoder.InstrWord = word & ~(1U << bit);
        decoder.Decode();
        canonical = decoder.DecodedText != text;
    }
    decoder.InstrWord = word;
    decoder.Decode();
    return canonical;
}

} // namespace kelpo::testing
