#pragma once
// The recent files list: the files last opened, most recent first, each with the kind it
// was loaded as, so that opening it again loads it the same way.

#include <cstddef>
#include <string>
#include <vector>

#include "formats/loading/ImageKind.h"

namespace kelpo {

struct TRecentFile {
    std::string FileName;
    // Never Detect: the kind the file was loaded as.
    TImageKind Kind = TImageKind::Raw;

    bool operator==(const TRecentFile&) const = default;
};

inline constexpr std::size_t MaxRecentFiles = 10;

// Puts the file first; an older entry of the same file goes, and the list keeps at most
// MaxRecentFiles entries.
void AddRecentFile(std::vector<TRecentFile>& files, const TRecentFile& file);

// The entries worth keeping from a list read back from anywhere: no empty names, no
// Detect, no repeats (the first stays), at most MaxRecentFiles.
std::vector<TRecentFile> UsableRecentFiles(const std::vector<TRecentFile>& files);

} // namespace kelpo
