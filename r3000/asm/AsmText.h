#pragma once
// The pieces of an instruction's text as the assembler reads them: registers by name or
// number, numbers in the decoder's notation and the usual ones, and where each piece
// stands in the line, so that an error can say where.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelpo::asm_text {

// A part of the line and the column its first character stands in, counted from 1.
struct TPiece {
    std::string_view Text;
    std::size_t Column = 1;
};

// Without the spaces and tabs around it; the column follows the first kept character.
TPiece Trim(TPiece piece);

// A CPU register: the decoder's names ("zr", "at", "v0" ... "ra"), "zero" and "s8" as
// other names of zr and fp, any of them after "$", and "$0" to "$31" or "r0" to "r31".
// Case does not count.
std::optional<unsigned> CpuRegisterNumber(std::string_view text);

// A register of coprocessor cop: as a CPU register, and for the geometry engine
// (coprocessor 2) also its data or control register names, as the gte option shows them.
std::optional<unsigned> CopRegisterNumber(std::string_view text, unsigned cop, bool control);

struct TNumber {
    std::int64_t Value = 0;
    // Written in hexadecimal: "0x" digits, or the decoder's negative offsets.
    bool Hex = false;
};

// A number: "0x" (or "0X") and 1 to 8 hexadecimal digits, or decimal digits (at most 10),
// either after "-" or "+". After "-", exactly four digits are hexadecimal without "0x", as
// the decoder writes a negative offset: "-0010" is -16. None for any other text.
std::optional<TNumber> ReadNumber(std::string_view text);

// Upper-case ASCII letters, for comparing names.
char UpperAscii(char c);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

} // namespace kelpo::asm_text
