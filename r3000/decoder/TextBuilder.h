#pragma once
// The text of one assembly line, built in a fixed buffer inside the decoder so that
// decoding a word builds no string of its own; its text is copied on once, into
// DecodedText or straight into a listing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/hextext/HexText.h"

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

// The CPU registers' names, "zr", "at", "v0" ... "ra", two characters each.
inline constexpr char RegisterNames[] = "zratv0v1a0a1a2a3t0t1t2t3t4t5t6t7"
                                        "s0s1s2s3s4s5s6s7t8t9k0k1gpspfpra";

class TTextBuilder {
public:
    // Longer than any line the decoder builds; a longer text would be cut, never overrun.
    static constexpr std::size_t Capacity = 64;
    // The room a text is built in: Capacity, and eight bytes that fixed-size moves may
    // write past the end of the text.
    static constexpr std::size_t Whole = Capacity + 8;

    TTextBuilder() = default;
    // A copy holds the text in its own buffer, wherever the original wrote it.
    TTextBuilder(const TTextBuilder& other) : Length(other.Length) {
        std::memcpy(Own, other.Buffer, Whole);
    }
    TTextBuilder& operator=(const TTextBuilder& other) {
        if (this != &other) {
            std::memmove(Own, other.Buffer, Whole);
            Buffer = Own;
            Length = other.Length;
        }
        return *this;
    }

    // Empties the text, which is then built where it was.
    void Clear() { Length = 0; }
    // Empties the text, which is then built in the builder's own buffer, or in to, which has
    // Whole bytes of room: a caller that would copy the text on at once (a listing line)
    // has it written in place.
    void ClearOwn() {
        Buffer = Own;
        Length = 0;
    }
    void ClearInto(char* to) {
        Buffer = to;
        Length = 0;
    }
    std::string_view View() const { return {Buffer, Length}; }
    std::size_t Size() const { return Length; }

    void Add(char character) {
        if (Length < Capacity) Buffer[Length++] = character;
    }
    void Add(std::string_view text) {
        const std::size_t take = std::min(text.size(), Capacity - Length);
        std::memcpy(Buffer + Length, text.data(), take);
        Length += take;
    }
    // "zr", "at", "v0" ... "ra"; outside 0..31 "R" and the decimal number.
    void AddRegister(int number);

private:
    friend class TTextRun;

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

    char Own[Whole] = {};
    char* Buffer = Own;
    std::size_t Length = 0;
};

// A run of writes to a builder whose total length is known beforehand to fit within its
// Capacity (a form of operands, each of a bounded length): the end of the text is kept in a
// local pointer while the run writes, so that no write waits for the length stored by the
// one before, and End stores it once.
class TTextRun {
public:
    explicit TTextRun(TTextBuilder& builder)
        : Builder(builder), Start(builder.Buffer), At(builder.Buffer + builder.Length) {}
    std::size_t Size() const { return static_cast<std::size_t>(At - Start); }
    void End() { Builder.Length = Size(); }

    template <std::size_t N> void Add(const char (&text)[N]) {
        std::memcpy(At, text, N - 1);
        At += N - 1;
    }
    // Replaces the character at a position already written.
    void Put(std::size_t at, char character) {
        if (at < Size()) Start[at] = character;
    }
    // Up to eight characters of a mnemonic.
    void AddMnemonic(const TMnemonic& mnemonic) {
        std::memcpy(At, mnemonic.Text, 8);
        At += mnemonic.Size;
    }
    // A name of at most eight characters.
    void AddShort(std::string_view text) {
        const std::size_t take = std::min<std::size_t>(text.size(), 8);
        std::memcpy(At, text.data(), take);
        At += take;
    }
    // A register of a five-bit field: "zr" to "ra".
    void AddRegister(unsigned number) {
        std::memcpy(At, RegisterNames + 2 * (number & 31), 2);
        At += 2;
    }
    void AddHex(std::uint32_t value, int digits) {
        const THexDigits text(value, digits);
        std::memcpy(At, text.Eight(), 8);
        At += text.View().size();
    }
    // As TTextBuilder::AddOffset, choosing "0x" or "-" and the magnitude without a branch.
    void AddOffset(std::uint32_t value) {
        value &= 0xFFFF;
        const bool negative = (value & 0x8000) != 0;
        const std::uint32_t magnitude = negative ? 0x10000 - value : value;
        std::memcpy(At, negative ? "-" : "0x", 2);
        At += negative ? 1 : 2;
        AddHex(magnitude, 4);
    }
    void AddTarget(std::uint32_t address) {
        Add("0x");
        AddHex(address, 8);
    }

    // The most each piece writes, so that a run can be shown to fit.
    static constexpr std::size_t LongestMnemonic = 8;
    static constexpr std::size_t LongestOperand = 10; // "0x" and eight digits; "-8000(ra)"

private:
    TTextBuilder& Builder;
    char* const Start;
    char* At;
};

inline void TTextBuilder::AddRegister(int number) {
    if (number >= 0 && number < 32) {
        Add(std::string_view(RegisterNames + 2 * number, 2));
    } else {
        Add('R');
        AddDecimal(number);
    }
}

} // namespace kelpo
