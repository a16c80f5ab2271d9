#pragma once
// Look-up tables of the opcode groups, worked out at compile time from rows that read like
// the instruction lists.
//
// The register-format and coprocessor groups select an instruction by comparing a field,
// written as binary digits with IntToBin, with one pattern string per row, in row order,
// every later match overwriting an earlier one. Since the field has only 2^width values,
// that whole sequence is worked out here, at compile time, for each value: the row that
// the last equal pattern belongs to. Decoding then looks the row up by the field's value.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelpo::group_table {

// Whether pattern equals the width-digit IntToBin text of code, as whole strings.
constexpr bool Matches(unsigned code, unsigned width, const char* pattern) {
    for (unsigned position = 0; position < width; ++position) {
        const char digit = pattern[position];
        if (digit != '0' && digit != '1') return false;
        const bool bit = ((code >> (width - 1 - position)) & 1U) != 0;
        if ((digit == '1') != bit) return false;
    }
    return pattern[width] == '\0';
}

inline constexpr std::int8_t NoRow = -1;

template <unsigned Width, typename TRow, std::size_t RowCount>
constexpr std::array<std::int8_t, (1U << Width)> LastMatchingRow(const TRow (&rows)[RowCount]) {
    static_assert(RowCount < 128);
    std::array<std::int8_t, (1U << Width)> index{};
    for (unsigned code = 0; code < (1U << Width); ++code) {
        index[code] = NoRow;
        for (std::size_t row = 0; row < RowCount; ++row) {
            if (Matches(code, Width, rows[row].Pattern))
                index[code] = static_cast<std::int8_t>(row);
        }
    }
    return index;
}

// The primary and REGIMM groups select by a field's numeric value: the row whose Code
// equals it.
template <unsigned Size, typename TRow, std::size_t RowCount>
constexpr std::array<std::int8_t, Size> RowByCode(const TRow (&rows)[RowCount]) {
    static_assert(RowCount < 128);
    std::array<std::int8_t, Size> index{};
    for (auto& entry : index)
        entry = NoRow;
    for (std::size_t row = 0; row < RowCount; ++row) {
        index.at(rows[row].Code) = static_cast<std::int8_t>(row);
    }
    return index;
}

} // namespace kelpo::group_table
