#pragma once
// Writing a file that replaces one the user has: the text goes to a temporary file in the
// same folder, which is renamed over the old file only once all of it is written and on
// the disk. A failure on the way leaves the old file as it was and no temporary file.

#include <functional>
#include <string>

#include "runtime/FileIO.h"

namespace kelpo {

// Calls write with a writer into the temporary file, then puts the file in place. Raises
// EInOutError for a failure to create, write or rename; an exception from write passes
// through likewise. The new file keeps the old one's permissions.
void ReplaceTextFile(const std::string& fileName,
                     const std::function<void(TTextFileWriter& out)>& write);

} // namespace kelpo
