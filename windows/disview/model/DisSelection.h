#pragma once
// Lines of the disassembly window selected by dragging over them: from the line the drag
// began on to the line the pointer is over, in either direction. Plain arithmetic on line
// addresses, which all lie a multiple of 4 from the drag's first line.

#include <cstdint>

namespace kelpo::disview {

struct TLineSelection {
    std::uint32_t Anchor = 0; // the line the drag began on
    std::uint32_t End = 0;    // the line the pointer is over

    // The upper line (by the signed difference of the two) and how many lines there are.
    std::uint32_t First() const;
    std::uint32_t Count() const;
    // Whether the line at the address is one of the selection's.
    bool Holds(std::uint32_t lineAddress) const;
};

// The line under a point y pixels down the view area: lines above the first or below the
// last count as those.
std::uint32_t LineAtY(int viewY, std::uint32_t currentAddress, std::int32_t lineCount);

} // namespace kelpo::disview
