#pragma once
// Writing a whole file so that a failure never costs the user the file that was there:
// the bytes go to a new file in the same folder, which replaces the old one by a rename
// only once every byte is on disk.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/runtime/FileIO.h"

namespace kelpo {

// Writes the bytes as the whole new contents of target. The new file keeps the mode of
// the file it replaces (new files get the usual 0666 less the umask); a symbolic link is
// followed, so the file it names is replaced and the link stays. A failure to create,
// write, flush or rename removes the new file, leaves target as it was and raises
// EInOutError with the runtime's text ("Disk full", "File access denied", ...). An
// existing target that is not a regular file (a folder, a FIFO, a device) is refused as
// "File access denied".
void ReplaceFileContents(const std::string& target, std::span<const std::uint8_t> bytes);

// The same for a text: write fills a writer into the new file. An exception from write
// (its own, or the writer's EInOutError) removes the new file and passes through.
void ReplaceTextFile(const std::string& target,
                     const std::function<void(TTextFileWriter& out)>& write);

// Writes a text as the file's whole contents: a regular file (or a new one) through
// ReplaceTextFile, so a failure leaves the file that was there as it was; a device, a FIFO
// or a socket (/dev/null, a pipe), which no rename can replace, directly. A failure to
// create, write or close raises EInOutError.
void SaveWholeText(const std::string& fileName,
                   const std::function<void(TTextFileWriter& out)>& write);

// SaveWholeText, or standard output where the name is empty: the command-line programs'
// -o OUT.
void SaveWholeTextOrOutput(const std::string& fileName,
                           const std::function<void(TTextFileWriter& out)>& write);

// The same for any contents: write puts them into the new file's handle, raising
// EInOutError when it cannot.
void ReplaceFile(const std::string& target, const std::function<void(int handle)>& write);

// True when both names lead to one file (the same device and inode); false when either
// does not exist.
bool SameFile(const std::string& first, const std::string& second);

// Called at each step of ReplaceFileContents with the step's name; a non-zero result makes
// the step fail as if the system had answered with that errno value. Tests use it to fail
// a step no permission or limit can fail, as root too.
using TReplaceFault = int (*)(const char* step);
TReplaceFault SetReplaceFault(TReplaceFault fault);

} // namespace kelpo
