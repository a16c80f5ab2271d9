#pragma once
// Disc files written out: each through a new file and a rename, so that a failure leaves
// whatever was there before; a Form 2 file as 2,336 bytes a sector. A path from the disc
// only ever names files and folders below the folder the user chose: its names were
// checked when the list was read and are checked again here, and a folder or file on the
// way that is a symbolic link is not written through.

#include <cstddef>
#include <string>
#include <vector>

namespace kelpo {

class TDiscSectors;
struct TDiscEntry;

// Writes the file's contents to target, a name the user chose. Returns "" or what is wrong
// on the disc (nothing is then written); a failed write raises EInOutError and leaves
// target as it was.
std::string ExtractDiscFileTo(const TDiscSectors& sectors, const TDiscEntry& entry,
                              const std::string& target);

// Writes the file into folder under its own name. As ExtractDiscFileTo, and "" or what
// keeps the name from being written there.
std::string ExtractDiscFile(const TDiscSectors& sectors, const TDiscEntry& entry,
                            const std::string& folder);

struct TExtractReport {
    std::size_t Files = 0;   // written
    std::size_t Folders = 0; // made or found in place
    // What was not written and why, one line each.
    std::vector<std::string> Problems;
};

// Writes every entry below folder at its path, folders made as needed (empty ones too).
// Entries that cannot be read or placed are reported and passed over; a failed write
// raises EInOutError, and the files written before it stay, each one whole.
TExtractReport ExtractAllDiscFiles(const TDiscSectors& sectors,
                                   const std::vector<TDiscEntry>& entries,
                                   const std::string& folder);

} // namespace kelpo
