#include "formats/loading/RecentFiles.h"

#include <algorithm>

namespace kelpo {

void AddRecentFile(std::vector<TRecentFile>& files, const TRecentFile& file) {
    std::erase_if(files, [&](const TRecentFile& old) { return old.FileName == file.FileName; });
    files.insert(files.begin(), file);
    if (files.size() > MaxRecentFiles) files.resize(MaxRecentFiles);
}

std::vector<TRecentFile> UsableRecentFiles(const std::vector<TRecentFile>& files) {
    std::vector<TRecentFile> usable;
    for (const TRecentFile& file : files) {
        if (usable.size() == MaxRecentFiles) break;
        if (file.FileName.empty() || file.Kind == TImageKind::Detect) continue;
        const bool repeated = std::any_of(usable.begin(), usable.end(), [&](const TRecentFile& u) {
            return u.FileName == file.FileName;
        });
        if (!repeated) usable.push_back(file);
    }
    return usable;
}

} // namespace kelpo
