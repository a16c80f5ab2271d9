/*
 * Reads the pieces of an instruction's text. Trim strips spaces and tabs and keeps the column of
 * the first kept character. Names are compared in ASCII without regard to case. A CPU register is
 * tried as "$" and digits, then "r" and digits, then the decoder's two-letter names, then the
 * extra names. A coprocessor register falls back to the GTE names only for coprocessor 2.
 * ReadNumber picks hexadecimal after "0x", the decoder's four-digit negative form, or decimal.
 */
#include "r3000/asm/AsmText.h"

#include <algorithm>

#include "base/hextext/HexText.h"
#include "r3000/decoder/Gte.h"
#include "r3000/decoder/TextBuilder.h"

namespace kelpo::asm_text {

namespace {

constexpr unsigned RegisterCount = 32;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// "0" to "31", without a sign or leading zeros beyond one digit of them.
std::optional<unsigned> RegisterOfDigits(std::string_view digits) {
    // At most two digits, so "007" fails while "07" reads as 7.
    if (digits.empty() || digits.size() > 2 || !std::ranges::all_of(digits, IsDecimalDigit))
        return std::nullopt;
    unsigned number = 0;
    for (const char digit : digits)
        number = number * 10 + static_cast<unsigned>(digit - '0');
    // "32" to "99" pass the digit check but name no register.
    if (number >= RegisterCount) return std::nullopt;
    return number;
}

} // namespace

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

TPiece Trim(TPiece piece) {
    std::string_view text = piece.Text;
    std::size_t column = piece.Column;
    // Each dropped leading character moves the column on by one, so an error points at the first
    // kept character; dropping trailing ones leaves it unchanged.
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
        ++column;
    }
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return {text, column};
}

std::optional<unsigned> CpuRegisterNumber(std::string_view text) {
    const bool dollar = text.starts_with('$');
    if (dollar) text.remove_prefix(1);
    // "$" with a digit must be a number: "$40" fails here and is never tried as a name.
    if (dollar && !text.empty() && IsDecimalDigit(text.front())) return RegisterOfDigits(text);
    // Likewise "r31" is 31 and "r32" fails; "ra" has no digit second and reaches the name table.
    if (text.size() >= 2 && (text.front() == 'r' || text.front() == 'R') && IsDecimalDigit(text[1]))
        return RegisterOfDigits(text.substr(1));
    for (unsigned number = 0; number < RegisterCount; ++number) {
        // Each register's name takes two characters in RegisterNames, at offset 2 × number.
        if (EqualIgnoringCase(text, std::string_view(RegisterNames + 2 * number, 2))) return number;
    }
    if (EqualIgnoringCase(text, "zero")) return 0;
    if (EqualIgnoringCase(text, "s8")) return 30;
    return std::nullopt;
}

std::optional<unsigned> CopRegisterNumber(std::string_view text, unsigned cop, bool control) {
    // CPU spellings come first for every coprocessor, so "$5" is 5 even on coprocessor 2.
    if (const std::optional<unsigned> number = CpuRegisterNumber(text)) return number;
    if (cop != 2) return std::nullopt;
    // The "$" is optional before a GTE name; "$" with digits was already handled above.
    if (text.starts_with('$')) text.remove_prefix(1);
    for (unsigned number = 0; number < RegisterCount; ++number) {
        const std::string_view name =
            control ? gte::ControlRegisterName(number) : gte::DataRegisterName(number);
        if (EqualIgnoringCase(text, name)) return number;
    }
    return std::nullopt;
}

std::optional<TNumber> ReadNumber(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    TNumber number;
    // "0x" needs at least one digit after it, so "0x" alone falls through to the decimal branch
    // and fails there.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::optional<std::uint64_t> value = ParseHexDigits(text.substr(2), 8);
        if (!value) return std::nullopt;
        number = {static_cast<std::int64_t>(*value), true};
    } else if (negative && text.size() == 4 && std::ranges::all_of(text, IsHexDigit)) {
        number = {static_cast<std::int64_t>(*ParseHexDigits(text, 4)), true};
    } else {
        // Ten decimal digits stay far below the int64 limit, so this cannot overflow; range checks
        // are left to the callers.
        if (text.empty() || text.size() > 10 || !std::ranges::all_of(text, IsDecimalDigit))
            return std::nullopt;
        for (const char digit : text)
            number.Value = number.Value * 10 + (digit - '0');
    }
    // The sign is applied after parsing, so "-0x10" is -16 and stays marked as hexadecimal.
    if (negative) number.Value = -number.Value;
    return number;
}

} // namespace kelpo::asm_text
