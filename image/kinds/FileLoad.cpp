/*
 * Shared load steps. OpenForLoad checks the measured size against the rule before opening, so a
 * refused file is never opened; ReadForLoad then fills large-page bytes.
 */
#include "image/kinds/FileLoad.h"

#include "base/runtime/Messages.h"
#include "image/kinds/Access.h"

namespace kelpo {

const TSizeRule UpToMaxFileSize{[](std::uint64_t length) { return length <= MaxFileSize; },
                                "File Too Large."};

bool OpenForLoad(const std::string& name, TReadOnlyFile& file, std::uint32_t& length,
                 const TSizeRule& rule) {
    const std::uint64_t measured = MeasureFile(name);
    if (!rule.Accepts(measured)) {
        ShowMessage(rule.Refusal);
        return false;
    }
    if (!file.Open(name)) {
        ShowMessage("Cant open file");
        return false;
    }
    length = static_cast<std::uint32_t>(measured);
    return true;
}

TFileBytes ReadForLoad(TReadOnlyFile& file, std::uint32_t length) {
    TFileBytes bytes(length);
    // Shrinks to what Read returned, so a file that shrank since it was measured gives fewer
    // bytes, not trailing zeros.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace kelpo
