#pragma once
// A disc image told by its content, before the loads try the sizes of RAM dumps, so that
// an image of exactly 2 or 8 MiB is still a disc: a CUE sheet that names a track, raw
// sectors of 2,352 bytes that begin with the sync pattern, or sectors of 2,048 bytes with
// "CD001" at byte 32,769 (the volume descriptor at sector 16).

#include <cstdint>
#include <span>
#include <string>

namespace kelpo {

enum class TDiscForm : std::uint8_t { None, CueSheet, RawSectors, CookedSectors };

// How many bytes from the start of a file the test reads: a whole CUE sheet and sector 16
// of a 2,048-byte image.
inline constexpr std::size_t DiscProbeBytes = 64 * 1024;

// The form of a file that starts with head (its first DiscProbeBytes bytes, or all of it
// when shorter) and holds size bytes in all.
TDiscForm DiscFormOf(std::span<const std::uint8_t> head, std::uint64_t size);

// The form of the named file; None for one that cannot be read.
TDiscForm DetectDiscForm(const std::string& name);

// The 12 bytes that begin every raw sector: 00, ten FF, 00.
bool HasSectorSync(std::span<const std::uint8_t> bytes);

} // namespace kelpo
