#pragma once
// The fixed data area of an image kind: bytes and their modified flags by position.
// A position outside the area reads 0, takes no write and is never modified.

#include <array>
#include <cstdint>

#include "image/Access.h"

namespace kelpo {

struct TDataArea {
    std::array<std::uint8_t, DataAreaSize> Data{};
    std::array<bool, DataAreaSize> Modified{};

    static bool Holds(std::uint32_t position) { return position < DataAreaSize; }
    std::uint8_t Read(std::uint32_t position) const { return Holds(position) ? Data[position] : 0; }
    void Write(std::uint32_t position, std::uint8_t value) {
        if (!Holds(position)) return;
        Data[position] = value;
        Modified[position] = true;
    }
    bool IsModified(std::uint32_t position) const { return Holds(position) && Modified[position]; }
};

} // namespace kelpo
