#pragma once
// A scratch file per fuzzing process, rewritten for every input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelpo::fuzz {

// Writes the bytes to this process's scratch file and returns its path.
const std::string& WriteScratchFile(const std::uint8_t* data, std::size_t size);

// Stops the run at once: an invariant of the program does not hold.
[[noreturn]] void Violated(const char* what);

} // namespace kelpo::fuzz
