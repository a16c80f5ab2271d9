#pragma once
// The edits as PlayStation cheat codes, one a line in upper-case hexadecimal:
// "80AAAAAA VVVV" for an aligned half-word whose two bytes are both edited (the byte at the
// even address is the low byte of VVVV), "30AAAAAA 00VV" for any other edited byte, with
// AAAAAA the low 24 bits of the address.

#include <cstdint>
#include <string>

#include "image/edits/FileContents.h"
#include "image/kinds/Access.h"

namespace kelpo {

// Cheat codes write main memory: 0x80000000 to 0x80FFFFFF.
inline constexpr std::uint32_t CheatLowAddress = 0x80000000;
inline constexpr std::uint32_t CheatHighAddress = 0x80FFFFFF;

// The codes, or why there are none: an edit outside the addresses cheat codes reach makes
// the whole list inexact, so none is written.
TFileContents BuildCheatCodes(const TAccess& image);

TWriteResult ExportCheatCodes(const TAccess& image, const std::string& target);

} // namespace kelpo
