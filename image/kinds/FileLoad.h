#pragma once
// The first steps every image load shares: measure the file, refuse one of a size the kind
// does not take, open it for the read, read it.

#include <cstdint>
#include <string>

#include "base/runtime/FileIO.h"
#include "image/kinds/LargePages.h"

namespace kelpo {

// The file sizes an image kind takes, and what it tells the user about any other.
struct TSizeRule {
    bool (*Accepts)(std::uint64_t length);
    const char* Refusal;
};

// Files of up to MaxFileSize bytes; a larger one is "File Too Large.".
extern const TSizeRule UpToMaxFileSize;

// Measures the file (an I/O error is raised to the caller), then opens it into file.
// On the rule's refusal or "Cant open file" it shows the message and returns false; the
// caller then sets Failed, after the user has seen the message.
bool OpenForLoad(const std::string& name, TReadOnlyFile& file, std::uint32_t& length,
                 const TSizeRule& rule = UpToMaxFileSize);

// Reads length bytes from the start of the open file; fewer when it has shrunk since it
// was measured.
TFileBytes ReadForLoad(TReadOnlyFile& file, std::uint32_t length);

} // namespace kelpo
