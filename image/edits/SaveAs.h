#pragma once
// Save As: the loaded file written with every edited byte in its place. A PS-X EXE keeps
// its header and any bytes past its text segment, a raw file or RAM dump is written whole;
// edits past the file's end extend it with zeros up to them. The image stays bound to the
// file it was loaded from.

#include <string>

#include "image/edits/FileContents.h"
#include "image/kinds/Access.h"

namespace kelpo {

// The bytes Save As writes, or why it cannot (an edit where no file byte lies).
TFileContents BuildSavedFile(const TAccess& image);

// Writes them over the target through a new file and a rename: a failure leaves the target
// as it was and says why. Once written, the image notes its edits as saved. Whether the
// target is the loaded file itself (SameFile) is for the caller to ask about first.
TWriteResult SaveImageAs(TAccess& image, const std::string& target);

} // namespace kelpo
