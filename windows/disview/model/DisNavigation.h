#pragma once
// How the disassembly window moves its current address: the clamp into the image, the
// mapping between address and scroll-bar position both ways, and the key table. All
// addresses wrap modulo 2^32; differences are read as signed where a direction matters.

#include <cstdint>

namespace kelpo::disview {

// The scroll bar's range is 0 to ScrollMax.
inline constexpr int ScrollMax = 5000;

// Brings the address back into low..high in steps of 4, so it keeps its alignment offset:
// up while it lies below low, then down while it lies above high (signed differences).
// An image narrower than 4 bytes may end below low.
std::uint32_t ClampAddress(std::uint32_t address, std::uint32_t low, std::uint32_t high);

// numerator / denominator rounded to the nearest integer, halves to the even one.
// The denominator must not be 0.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// The thumb position that stands for the address: (address - low) / (high - low) * ScrollMax
// on signed differences, rounded halves to even, kept within 0..ScrollMax. An image with
// high = low has no span to scale by; its thumb stays at 0.
int ScrollPositionFor(std::uint32_t address, std::uint32_t low, std::uint32_t high);

// The address that the thumb position stands for, low + position * (high - low) / ScrollMax
// rounded halves to even, with its two low bits replaced by those of the current address.
// Not yet clamped.
std::uint32_t ScrollAddressFor(int position, std::uint32_t currentAddress, std::uint32_t low,
                               std::uint32_t high);

enum class TNavigationKey { End, Home, Up, Down, Left, Right, PageUp, PageDown };

// A notch of the mouse wheel moves as Up or Down pressed this many times.
inline constexpr std::uint32_t WheelLines = 3;

// 4 with Shift, 32 with Ctrl, 128 with Alt, else 1; Alt wins over Ctrl, Ctrl over Shift.
std::uint32_t KeyMultiplier(bool shift, bool ctrl, bool alt);

// The address a key moves to, before the clamp. Up and Down move by m words, Page Up and
// Page Down by m half-views, Left and Right by one byte whatever the multiplier. Home goes
// to low; End to the highest address not above high with the current alignment offset.
std::uint32_t KeyAddress(TNavigationKey key, std::uint32_t multiplier, std::uint32_t currentAddress,
                         std::uint32_t low, std::uint32_t high, std::int32_t lineCount);

} // namespace kelpo::disview
