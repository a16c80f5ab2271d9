#pragma once
// The geometry engine's fixed-point numbers, as its documentation writes them: 1.3.12 is a
// sign bit, 3 integer bits and 12 fraction bits (a 16-bit value over 4096, -8 to
// 7.999755859375), 1.19.12 the same in 32 bits (-524288 to 524287.999755859375).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelpo {

inline constexpr int FixedFractionBits = 12;

// The exact decimal value of raw / 4096: "-1.5", "0.000244140625", "7.0"; always with a
// point and at least one digit after it.
std::string FixedPointText(std::int32_t raw);

// A decimal number ("-1.5", "3", ".25", "+0.1") as the nearest multiple of 1/4096 (halves
// away from zero), when that lies from lowest to highest in 4096ths. Error says why not.
struct TFixedPointValue {
    std::int32_t Raw = 0;
    std::string Error;
};
TFixedPointValue ReadFixedPoint(std::string_view text, std::int32_t lowest, std::int32_t highest);

} // namespace kelpo
