#pragma once
// The edits as an IPS patch against the loaded file (a PS-X EXE's offsets count its
// header): "PATCH", records of a 3-byte offset, a 2-byte size and the bytes, all big-endian,
// then "EOF". Applied to the loaded file, it gives exactly what Save As writes.

#include <cstdint>
#include <string>

#include "image/edits/FileContents.h"
#include "image/kinds/Access.h"

namespace kelpo {

// A record cannot start here: its offset would read as the end marker "EOF".
inline constexpr std::uint32_t IpsEndMarkerOffset = 0x454F46;
// Record offsets have three bytes: they must lie below 16 MiB.
inline constexpr std::uint64_t IpsOffsetLimit = 0x1000000;
inline constexpr std::uint32_t IpsLongestRecord = 65'535;

// The patch, or why it cannot be exact (an edit at 16 MiB or beyond, or where no file
// byte lies).
TFileContents BuildIpsPatch(const TAccess& image);

TWriteResult ExportIpsPatch(const TAccess& image, const std::string& target);

} // namespace kelpo
