#pragma once
// What kind of image a file looks like, for loads that are not told: its first bytes
// first ("PS-X EXE", an ELF file's 0x7F "ELF"), and only then a RAM dump by its exact size.

#include <cstdint>
#include <span>
#include <string>

namespace kelpo {

enum class TFileKind { Raw, PsxExe, Elf, RamDump };

// The kind of a file that starts with these bytes (as many as it has, up to 8) and holds
// size bytes in all.
TFileKind KindOfFile(std::span<const std::uint8_t> start, std::uint64_t size);

// The kind of the named file. One that cannot be read here is Raw: its load then says why.
TFileKind DetectFileKind(const std::string& name);

} // namespace kelpo
