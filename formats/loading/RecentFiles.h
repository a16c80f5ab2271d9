#pragma once
// The recent files list: the files last opened, most recent first, each with the kind it
// was loaded as (and a raw file's base), so that opening it again loads it the same way.
// A file opened from inside a disc image is the image with the file's path on it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/loading/ImageKind.h"

namespace kelpo {

struct TRecentFile {
    TRecentFile() = default;
    TRecentFile(std::string fileName, TImageKind kind, std::uint32_t base = 0,
                std::string discPath = {})
        : FileName(std::move(fileName)), Kind(kind), Base(base), DiscPath(std::move(discPath)) {}

    std::string FileName;
    // Never Detect: the kind the file was loaded as.
    TImageKind Kind = TImageKind::Raw;
    // Where a raw file's first byte lies.
    std::uint32_t Base = 0;
    // The file's path inside the disc image FileName; empty for a file of its own.
    std::string DiscPath;

    bool operator==(const TRecentFile&) const = default;
};

inline constexpr std::size_t MaxRecentFiles = 10;

// Puts the file first; an older entry of the same file (the same disc file) goes, and the list
// keeps at most MaxRecentFiles entries.
void AddRecentFile(std::vector<TRecentFile>& files, const TRecentFile& file);

// How the entry opens, as the Recent Files menu says it: the kind's name ("psx", "disc"),
// "raw at 80100000" for a raw file placed elsewhere than 0.
std::string RecentKindText(const TRecentFile& file);

// The entries worth keeping from a list read back from anywhere: no empty names, no
// Detect, no disc file loaded as a disc, no repeats (the first stays), at most
// MaxRecentFiles.
std::vector<TRecentFile> UsableRecentFiles(const std::vector<TRecentFile>& files);

} // namespace kelpo
