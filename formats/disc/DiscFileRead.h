#pragma once
// A disc file's contents, read sector by sector from its first sector. A Form 1 file gives
// its Size bytes, 2,048 from each sector; a Form 2 file (XA audio, video streams) gives
// 2,336 bytes from each of its sectors (subheader, data and EDC as on disc), as disc
// extractors write it. Read as code, a Form 2 file, a Form 2 sector or a CD audio file is
// refused with the reason.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kelpo {

class TDiscSectors;
struct TDiscEntry;

enum class TDiscReading : std::uint8_t {
    Extracted, // as an extractor writes the file
    Code,      // Form 1 data only, for loading as an image
};

// How many bytes reading the entry gives.
std::uint64_t ContentBytes(const TDiscEntry& entry, TDiscReading reading);

// Why the entry cannot be read so at all (a folder, a CD audio file, a Form 2 file read as
// code or from an image without subheaders, an extent past the end of the image), or "".
std::string ReadProblem(const TDiscSectors& sectors, const TDiscEntry& entry, TDiscReading reading);

// Passes the contents to sink in pieces, in order. Returns "" or what is wrong and where,
// e.g. "DATA/A.BIN: sector 31 has no sync pattern (byte 72912 of GAME.bin)"; sink may then
// have had the pieces before it. An exception from sink passes through.
using TDiscSink = std::function<void(std::span<const std::uint8_t> piece)>;
std::string ReadDiscFile(const TDiscSectors& sectors, const TDiscEntry& entry, TDiscReading reading,
                         const TDiscSink& sink);

// The contents into bytes; refused without reading anything when they are longer than
// limit. bytes is empty after a failure.
std::string ReadDiscFile(const TDiscSectors& sectors, const TDiscEntry& entry, TDiscReading reading,
                         std::uint64_t limit, std::vector<std::uint8_t>& bytes);

// At most the first count bytes of a Form 1 file, as text is read (SYSTEM.CNF).
std::string ReadDiscFileStart(const TDiscSectors& sectors, const TDiscEntry& entry,
                              std::size_t count, std::string& text);

} // namespace kelpo
