#pragma once
// What the bytes at an address are, read as each kind of value a programmer looks for in a
// PlayStation program, and a typed value turned back into the bytes that hold it: the
// plain half of the hex editor's data inspector. Every value is little-endian.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

enum class TInspectField : std::uint8_t {
    Unsigned8,
    Signed8,
    Unsigned16,
    Signed16,
    Unsigned32,
    Signed32,
    Hex32,      // the 32-bit word, "0x" and eight upper-case digits
    Fixed3_12,  // the geometry engine's 1.3.12: 16 bits over 4096
    Fixed19_12, // its 1.19.12: 32 bits over 4096
    Color15,    // a 15-bit colour with its mask bit: "red, green, blue, mask", 0-31 and 0-1
    ShiftJis,   // one Shift-JIS character, of one byte or two
};

inline constexpr std::array<TInspectField, 11> InspectFields = {
    TInspectField::Unsigned8, TInspectField::Signed8,    TInspectField::Unsigned16,
    TInspectField::Signed16,  TInspectField::Unsigned32, TInspectField::Signed32,
    TInspectField::Hex32,     TInspectField::Fixed3_12,  TInspectField::Fixed19_12,
    TInspectField::Color15,   TInspectField::ShiftJis,
};

// How a panel labels the field: "Unsigned 8", "Fixed 1.3.12", "Colour (R, G, B, mask)".
std::string_view InspectFieldName(TInspectField field);
// The bytes the field reads: 1, 2 or 4; up to 2 for a Shift-JIS character.
std::size_t InspectFieldSize(TInspectField field);

// The field's text for the bytes at an address, as many as the image has there (more are
// ignored); none when there are too few, or when they are no Shift-JIS character.
std::optional<std::string> InspectText(TInspectField field, std::span<const std::uint8_t> bytes);

// A 15-bit colour: red in bits 0-4, green 5-9, blue 10-14, the mask (semi-transparency)
// bit 15.
struct TColor15 {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    bool Mask = false;

    static TColor15 Of(std::uint16_t value);
    std::uint16_t Value() const;
    // As 0xRRGGBB, each five bits widened to eight, for a swatch.
    std::uint32_t Rgb888() const;
    bool operator==(const TColor15&) const = default;
};

// The bytes to write for a value typed into a field, or why there are none: "'300' is out
// of range: 0 to 255". Spaces around the text do not count.
struct TInspectEdit {
    std::vector<std::uint8_t> Bytes;
    std::string Error;
};
TInspectEdit ParseInspectText(TInspectField field, std::string_view text);

} // namespace kelpo
