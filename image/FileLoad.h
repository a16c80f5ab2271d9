#pragma once
// The first steps every image load shares: measure the file, refuse one that is too
// large, open it for the read.

#include <cstdint>
#include <string>

#include "runtime/FileIO.h"

namespace kelpo {

// Measures the file (an I/O error is raised to the caller), then opens it into file.
// On "File Too Large." or "Cant open file" it shows the message and returns false; the
// caller then sets Failed, after the user has seen the message.
bool OpenForLoad(const std::string& name, TReadOnlyFile& file, std::uint32_t& length);

} // namespace kelpo
