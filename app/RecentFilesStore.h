#pragma once
// The recent files list as the settings store keeps it: "RecentFiles/File1" with
// "RecentFiles/Kind1" (and "RecentFiles/Base1" for a raw file's base in hex,
// "RecentFiles/Path1" for a file inside a disc image) and so on, most recent first.
// Without a store there is no list.

#include <vector>

#include "formats/loading/RecentFiles.h"

namespace kelpo {

// The usable entries of the store's list; anything unreadable there is left out.
std::vector<TRecentFile> ReadRecentFiles();
void WriteRecentFiles(const std::vector<TRecentFile>& files);
// Puts the file first in the store's list.
void NoteRecentFile(const TRecentFile& file);

} // namespace kelpo
