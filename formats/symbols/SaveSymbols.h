#pragma once
// "Save Symbols": the user's own names and comments, and on request the imported names,
// written as an address list. The debugging emulators that read such lists take the
// names and skip the rest, which are comment lines; this program reads all of it back:
//
//   ;@kelpo: the user's own names and comments; ";@ADDRESS text" is a comment
//   80010000 main
//   ;@80010000 Sets up the stack, then calls main
//   ;@imported
//   8001F000 printf
//
// Names after ";@kelpo" are the user's own and those after ";@imported" imported ones;
// header names are never written, they come from the executable.

#include <string>

#include "base/runtime/FileIO.h"
#include "image/kinds/Access.h"

namespace kelpo {

// Writes the file's lines, each ended by CR LF. With imported, each address without a
// name of the user's gets the imported name that shows there, and with withFound too, each
// address without any other name the name the structure analysis found.
void WriteSymbolFile(TTextFileWriter& out, const TAccess& image, bool imported,
                     bool withFound = false);

// Replaces the file through a temporary file in the same folder (an EInOutError leaves
// the old file as it was), then marks the image's names as saved.
void SaveSymbolFile(const std::string& fileName, TAccess& image, bool imported,
                    bool withFound = false);

} // namespace kelpo
