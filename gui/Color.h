#pragma once
// Colours as the windows name them: 0x00BBGGRR values, red in the low byte.

#include <QColor>
#include <cstdint>

namespace kelpo {

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clLime = 0x00FF00;
// A light orange, apart from every colour above: what differs in a comparison.
inline constexpr TColor clCompared = 0x80C0FF;

inline QColor ToQColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

inline TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

// The system colour of 3-D faces, which is also the windows' background.
TColor ButtonFaceColor();

// The system's window-text colour.
TColor WindowTextColor();

} // namespace kelpo
