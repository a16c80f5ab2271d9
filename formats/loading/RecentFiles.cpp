/*
 * Keeps the recent files list most recent first and at most MaxRecentFiles long. Entries count as
 * the same file when name and disc path match, whatever their kind or base, so reopening a file
 * another way replaces its entry.
 */
#include "formats/loading/RecentFiles.h"

#include <algorithm>

#include "base/hextext/HexText.h"

namespace kelpo {

namespace {

bool SameFile(const TRecentFile& a, const TRecentFile& b) {
    return a.FileName == b.FileName && a.DiscPath == b.DiscPath;
}

} // namespace

std::string RecentKindText(const TRecentFile& file) {
    std::string text(ImageKindName(file.Kind));
    // Base 0x80100000 gives "raw at 80100000"; a raw file at 0 shows just "raw".
    if (file.Kind == TImageKind::Raw && file.Base != 0)
        text += " at " + std::string(THexDigits(file.Base, 8).View());
    return text;
}

void AddRecentFile(std::vector<TRecentFile>& files, const TRecentFile& file) {
    // The old entry goes before the new one is put first, so a file is never listed twice.
    std::erase_if(files, [&](const TRecentFile& old) { return SameFile(old, file); });
    files.insert(files.begin(), file);
    if (files.size() > MaxRecentFiles) files.resize(MaxRecentFiles);
}

std::vector<TRecentFile> UsableRecentFiles(const std::vector<TRecentFile>& files) {
    std::vector<TRecentFile> usable;
    for (const TRecentFile& file : files) {
        if (usable.size() == MaxRecentFiles) break;
        if (file.FileName.empty() || file.Kind == TImageKind::Detect) continue;
        if (!file.DiscPath.empty() && file.Kind == TImageKind::Disc) continue;
        const bool repeated = std::any_of(usable.begin(), usable.end(),
                                          [&](const TRecentFile& u) { return SameFile(u, file); });
        if (!repeated) usable.push_back(file);
    }
    return usable;
}

} // namespace kelpo
