/*
 * Turns raw fixed-point values, counted in 4096ths, into exact decimal text, and decimal text back
 * into a raw value. FixedPointText writes the integer part, then the fraction as twelve exact
 * decimals with trailing zeros dropped. ReadFixedPoint splits off the sign, integer and fraction,
 * checks the digits, rounds the fraction to the nearest 4096th and checks the caller's range. Its
 * out-of-range message prints the bounds through FixedPointText.
 */
#include "analysis/inspect/FixedPoint.h"

#include <algorithm>

namespace kelpo {

namespace {

constexpr std::uint32_t FractionMask = (1U << FixedFractionBits) - 1;
// 1/4096 is 0.000244140625 exactly: twelve decimal places.
constexpr std::uint64_t DecimalsPerStep = 244140625;
constexpr int Decimals = 12;
// A half step, 1/8192, takes thirteen: more never changes where a number rounds to.
constexpr std::size_t MostDecimals = 13;
// With leading zeros gone, eight integer digits are at least 10000000, far beyond 524288, the most
// an int32 of 4096ths holds, so such text is out of range; seven keep whole * 4096 well inside
// int64.
constexpr std::size_t MostIntegerDigits = 7;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

} // namespace

std::string FixedPointText(std::int32_t raw) {
    // The magnitude through unsigned arithmetic, so that the most negative value has one.
    const std::uint32_t magnitude =
        raw < 0 ? 0U - static_cast<std::uint32_t>(raw) : static_cast<std::uint32_t>(raw);
    std::string text = raw < 0 ? "-" : "";
    text += std::to_string(magnitude >> FixedFractionBits);
    text += '.';
    std::string fraction = std::to_string((magnitude & FractionMask) * DecimalsPerStep);
    // The low 12 bits times DecimalsPerStep are the fraction's exact twelve decimals as an
    // integer: raw 1 gives 244140625, padded to 000244140625, and raw 2048 gives 500000000000,
    // trimmed to 5; a zero fraction pads to twelve zeros and keeps one.
    fraction.insert(0, Decimals - fraction.size(), '0');
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    return text + fraction;
}

TFixedPointValue ReadFixedPoint(std::string_view text, std::int32_t lowest, std::int32_t highest) {
    const std::string shown = Quoted(text);
    const auto outOfRange = [&] {
        return TFixedPointValue{0, shown + " is out of range: " + FixedPointText(lowest) + " to " +
                                       FixedPointText(highest)};
    };
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view integer = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    const bool digits =
        std::ranges::all_of(integer, IsDigit) && std::ranges::all_of(fraction, IsDigit);
    // Rejects empty text or a bare sign (no integer and no point) and a lone "."; "5." and ".25"
    // pass.
    if (!digits || (integer.empty() && point == std::string_view::npos) ||
        (integer.empty() && text.size() == 1))
        return {0, shown + " is not a decimal number"};
    while (integer.size() > 1 && integer.front() == '0')
        integer.remove_prefix(1);
    if (integer.size() > MostIntegerDigits) return outOfRange();
    if (fraction.size() > MostDecimals) return {0, shown + " has more than 13 decimal places"};

    std::int64_t whole = 0;
    for (const char digit : integer)
        whole = whole * 10 + (digit - '0');
    std::uint64_t decimals = 0, scale = 1;
    for (const char digit : fraction) {
        decimals = decimals * 10 + static_cast<std::uint64_t>(digit - '0');
        scale *= 10;
    }
    // The fraction in 4096ths, halves away from zero; below 2^63 with 13 decimals.
    const std::uint64_t steps = (decimals * 4096 * 2 + scale) / (scale * 2);
    std::int64_t raw = whole * 4096 + static_cast<std::int64_t>(steps);
    if (negative) raw = -raw;
    if (raw < lowest || raw > highest) return outOfRange();
    return {static_cast<std::int32_t>(raw), {}};
}

} // namespace kelpo
