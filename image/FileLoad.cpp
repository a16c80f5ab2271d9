/*
 * Refuses a file above MaxFileSize before opening it, then opens it and hands back its length.
 */
#include "image/FileLoad.h"

#include "image/Access.h"
#include "runtime/Messages.h"

namespace kelpo {

bool OpenForLoad(const std::string& name, TReadOnlyFile& file, std::uint32_t& length) {
    const std::uint64_t measured = MeasureFile(name);
    if (measured > MaxFileSize) {
        ShowMessage("File Too Large.");
        return false;
    }
    if (!file.Open(name)) {
        ShowMessage("Cant open file");
        return false;
    }
    // The cast cannot lose bits: measured is at most MaxFileSize here.
    length = static_cast<std::uint32_t>(measured);
    return true;
}

} // namespace kelpo
