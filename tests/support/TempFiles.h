#pragma once
// Temporary files and folders for tests, removed when the test ends, and a recorder
// for the messages the program shows.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/runtime/Messages.h"

namespace kelpo::testing {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return Root; }
    // Writes the bytes to a file of this name in the folder and returns its full path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    // Replaces the contents of the file at the path.
    static void Overwrite(const std::string& path, const std::vector<std::uint8_t>& bytes);

private:
    std::filesystem::path Root;
};

// The whole contents of a file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
// The same as bytes.
std::vector<std::uint8_t> ReadBytes(const std::string& path);

// size bytes counting up from the first value, wrapping past 0xFF.
std::vector<std::uint8_t> Counting(std::size_t size, std::uint8_t from = 0);

// How many entries the folder holds: what a failed write must not leave behind.
std::size_t FilesIn(const std::filesystem::path& folder);

// A PS-X EXE file: the header values at their offsets, then the text segment.
std::vector<std::uint8_t> MakePsxExe(std::uint32_t loadAddress, std::uint32_t textSize,
                                     const std::vector<std::uint8_t>& text,
                                     std::uint32_t entry = 0);

// Puts a 32-bit value little-endian at the offset, growing the vector as needed.
void PutLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

// Records every ShowMessage while it lives.
class TMessageRecorder {
public:
    TMessageRecorder();
    std::vector<std::string> Messages;

private:
    TScopedMessageHandler Handler;
};

} // namespace kelpo::testing
