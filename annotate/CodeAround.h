#pragma once
// Reading the words around a line, for the annotations that look at its neighbours.

#include <cstdint>
#include <optional>

#include "image/Access.h"

namespace kelpo {

// The word at address, built little-endian; bytes outside the image read as 0.
inline std::uint32_t WordAt(const TAccess& image, std::uint32_t address) {
    return static_cast<std::uint32_t>(image.ReadByte(address)) |
           static_cast<std::uint32_t>(image.ReadByte(address + 1)) << 8 |
           static_cast<std::uint32_t>(image.ReadByte(address + 2)) << 16 |
           static_cast<std::uint32_t>(image.ReadByte(address + 3)) << 24;
}

// The constant that ADDIU reg, zr, n or ORI reg, zr, n loads into reg, as the machine widens
// it; nothing for any other word.
std::optional<std::uint32_t> LoadedConstant(std::uint32_t word, unsigned reg);

// The last word among the count words before address that writes reg. The search stops
// at the image's start, at a branch or jump (the line is in or after its delay slot) and
// at a word the R3000 does not define; nothing when it finds no write.
std::optional<std::uint32_t> LastWriteBefore(const TAccess& image, std::uint32_t address,
                                             unsigned reg, unsigned count);

} // namespace kelpo
