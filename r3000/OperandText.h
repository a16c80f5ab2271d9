#pragma once
// Operand text appended in place, so that decoding a word only grows DecodedText and
// builds no string of its own.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelpo::operand_text {

// value in exactly digits upper-case hexadecimal digits (1 to 8), zero-padded.
inline void AppendHex(std::string& text, std::uint32_t value, int digits) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    digits = std::clamp(digits, 1, 8);
    char buffer[8];
    for (int position = digits - 1; position >= 0; --position) {
        buffer[position] = Digits[value & 0xF];
        value >>= 4;
    }
    text.append(buffer, static_cast<std::size_t>(digits));
}

inline void AppendDecimal(std::string& text, int value) {
    text += std::to_string(value);
}

inline constexpr std::string_view RegisterNames[32] = {
    "zr", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
    "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};

inline void AppendRegister(std::string& text, int number) {
    if (number >= 0 && number < 32) {
        text += RegisterNames[number];
    } else {
        text += 'R';
        AppendDecimal(text, number);
    }
}

// A 16-bit two's-complement offset: "0x0014" or, with bit 15 set, "-0004" (no "0x").
inline void AppendOffset(std::string& text, std::uint32_t value) {
    value &= 0xFFFF;
    if ((value & 0x8000) == 0) {
        text += "0x";
        AppendHex(text, value, 4);
    } else {
        text += '-';
        AppendHex(text, 0x10000 - value, 4);
    }
}

inline void AppendTarget(std::string& text, std::uint32_t address) {
    text += "0x";
    AppendHex(text, address, 8);
}

} // namespace kelpo::operand_text
