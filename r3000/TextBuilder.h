#pragma once
// The text of one assembly line, built in a fixed buffer inside the decoder so that
// decoding a word copies its text into DecodedText once and builds no string of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "hextext/HexText.h"

namespace kelpo {

// A mnemonic of up to eight characters held in eight bytes, so that it is copied in one
// fixed-size move whatever its length. A lower-case "z" stands for the coprocessor number,
// as the instruction lists write "LWCz" or "BCzF".
struct TMnemonic {
    static constexpr std::uint8_t NoDigit = 0xFF;

    template <std::size_t N>
    requires(N >= 1 && N <= 9) consteval TMnemonic(const char (&text)[N])
        : Size(static_cast<std::uint8_t>(N - 1)) {
        for (std::size_t at = 0; at + 1 < N; ++at) {
            Text[at] = text[at];
            if (text[at] == 'z') CopDigitAt = static_cast<std::uint8_t>(at);
        }
    }
    char Text[8] = {};
    std::uint8_t Size;
    std::uint8_t CopDigitAt = NoDigit;
};

class TTextBuilder {
public:
    void Clear() { Length = 0; }
    std::string_view View() const { return {Buffer, Length}; }
    std::size_t Size() const { return Length; }

    void Add(char character) {
        if (Length < Capacity) Buffer[Length++] = character;
    }
    void AddMnemonic(const TMnemonic& mnemonic) {
        // The buffer has eight bytes to spare beyond Capacity for this move.
        std::memcpy(Buffer + Length, mnemonic.Text, sizeof mnemonic.Text);
        Length = std::min(Length + mnemonic.Size, Capacity);
    }
    // Replaces the character at a position already written.
    void Put(std::size_t at, char character) {
        if (at < Length) Buffer[at] = character;
    }
    void Add(std::string_view text) {
        for (char character : text)
            Add(character);
    }
    // value in exactly digits upper-case hexadecimal digits (1 to 8), zero-padded.
    void AddHex(std::uint32_t value, int digits) { Add(THexDigits(value, digits).View()); }
    // "zr", "at", "v0" ... "ra"; outside 0..31 "R" and the decimal number.
    void AddRegister(int number) {
        // Every name is two characters long.
        static constexpr char Names[] = "zratv0v1a0a1a2a3t0t1t2t3t4t5t6t7"
                                        "s0s1s2s3s4s5s6s7t8t9k0k1gpspfpra";
        if (number >= 0 && number < 32) {
            Add(std::string_view(Names + 2 * number, 2));
        } else {
            Add('R');
            AddDecimal(number);
        }
    }
    // A 16-bit two's-complement offset: "0x0014", or with bit 15 set "-0004" (no "0x").
    void AddOffset(std::uint32_t value) {
        value &= 0xFFFF;
        if ((value & 0x8000) == 0) {
            Add("0x");
            AddHex(value, 4);
        } else {
            Add('-');
            AddHex(0x10000 - value, 4);
        }
    }
    void AddTarget(std::uint32_t address) {
        Add("0x");
        AddHex(address, 8);
    }

private:
    void AddDecimal(int number) {
        // Through unsigned arithmetic, so that the most negative int has a magnitude too.
        std::uint32_t magnitude = static_cast<std::uint32_t>(number);
        if (number < 0) {
            Add('-');
            magnitude = 0U - magnitude;
        }
        char digits[10];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0 && count < 10);
        while (count > 0)
            Add(digits[--count]);
    }

    // Longer than any line the decoder builds; a longer text would be cut, never overrun.
    static constexpr std::size_t Capacity = 64;
    char Buffer[Capacity + 8] = {};
    std::size_t Length = 0;
};

} // namespace kelpo
