#pragma once
// kelpo-list's work on disc images: the image to list (a disc file, or any file loaded as
// its kind says), the file list and one file's bytes.

#include <memory>

#include "app/cmdline/ListArguments.h"

namespace kelpo {

class TAccess;

// The image the options name, as the main window loads it: the disc file of --disc-file,
// or the input as its kind (raw at --base). Problems are shown with ShowMessage, warnings
// with ShowWarning; an image that could not be loaded has Failed. I/O errors are raised.
std::unique_ptr<TAccess> LoadListedImage(const TListOptions& options);

// --disc-files and --extract: writes what they ask for and returns the exit status (0, or
// 1 after a problem has gone to standard error).
int WriteDiscContents(const TListOptions& options, const char* programName);

} // namespace kelpo
