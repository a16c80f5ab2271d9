#pragma once
// Which bytes make a string among the data: printable ASCII, tab, newline and carriage
// return, Shift-JIS (a lead byte 81-9F or E0-FC and its trail byte 40-7E or 80-FC, and the
// half-width katakana A1-DF), ended by a NUL.

#include <cstddef>
#include <cstdint>

namespace kelpo {

// The fewest characters before the NUL that make a string.
inline constexpr std::size_t MinStringLength = 4;

struct TStringRun {
    // The bytes before the NUL, or before the byte that is no character.
    std::size_t Length = 0;
    bool Terminated = false; // ended by a NUL
};

constexpr bool IsPlainStringByte(int byte) {
    return (byte >= 0x20 && byte <= 0x7E) || byte == '\t' || byte == '\n' || byte == '\r' ||
           (byte >= 0xA1 && byte <= 0xDF);
}
constexpr bool IsShiftJisLead(int byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
constexpr bool IsShiftJisTrail(int byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Reads the run from byteAt(0) on; byteAt(k) gives -1 where no more bytes may be read.
template <typename TByteAt> TStringRun ReadStringRun(TByteAt&& byteAt) {
    std::size_t k = 0;
    for (;;) {
        const int byte = byteAt(k);
        if (byte == 0) return {k, true};
        if (IsPlainStringByte(byte)) {
            ++k;
        } else if (IsShiftJisLead(byte) && IsShiftJisTrail(byteAt(k + 1))) {
            k += 2;
        } else {
            return {k, false};
        }
    }
}

} // namespace kelpo
