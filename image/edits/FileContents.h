#pragma once
// What a save or an export of an image's edits comes to: the bytes of the file to write, or
// why there are none, in words to show the user; and the outcome of writing them.

#include <cstdint>
#include <string>
#include <vector>

namespace kelpo {

struct TFileContents {
    std::vector<std::uint8_t> Bytes;
    std::string Problem; // empty when Bytes are the file
};

struct TWriteResult {
    std::string Problem; // empty when the file was written
    bool Written() const { return Problem.empty(); }
};

// Writes the contents over the target through a new file and a rename, so a failure
// leaves the target as it was; the problem is then the runtime's text ("Disk full").
TWriteResult WriteContents(const std::string& target, const TFileContents& contents);

} // namespace kelpo
