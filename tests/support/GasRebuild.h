#pragma once
// Runs the rebuild commands that assembly for GNU as carries in its first lines, as a user
// would: in a folder of its own holding the file as out.s, each command through the shell.

#include <cstdint>
#include <string>
#include <vector>

namespace kelpo::testing {

struct TRebuild {
    // Empty when every command ran; else the command that failed and what it said.
    std::string Error;
    std::vector<std::uint8_t> Bytes; // out.bin
    std::size_t Commands = 0;

    bool Built() const { return Error.empty(); }
};

TRebuild RunRebuild(const std::string& assembly);

// The assembly with its load address (the one "0x" and eight digits of its rebuild
// commands) replaced by address.
std::string MovedTo(const std::string& assembly, std::uint32_t address);

// Whether Debian's binutils for mipsel are there to run the commands.
bool HaveMipselBinutils();

} // namespace kelpo::testing
