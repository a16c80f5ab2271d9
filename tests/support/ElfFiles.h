#pragma once
// ELF files made to measure for the tests: a 32-bit little-endian MIPS executable with the
// loadable segments given (each its bytes from the file and its size in memory), and a
// symbol table when symbols are given. Every header field can be damaged afterwards at the
// offsets the builder reports.

#include <cstdint>
#include <string>
#include <vector>

namespace kelpo::testing {

struct TElfSegmentSpec {
    std::uint32_t Address = 0;
    std::vector<std::uint8_t> Bytes; // from the file
    std::uint32_t MemorySize = 0;    // 0: as many as Bytes
};

struct TElfSymbolSpec {
    std::string Name;
    std::uint32_t Value = 0;
    std::uint32_t Size = 0;
    bool Function = true; // else an object
};

struct TElfBuild {
    std::vector<std::uint8_t> Bytes;
    // Where the first program header starts; each takes 32 bytes.
    std::size_t ProgramHeaders = 0;
    // Where each segment's bytes lie in the file.
    std::vector<std::uint32_t> SegmentOffsets;
};

TElfBuild BuildElf(std::uint32_t entry, const std::vector<TElfSegmentSpec>& segments,
                   const std::vector<TElfSymbolSpec>& symbols = {});

// Little-endian fields of a file, read and written in place.
std::uint32_t GetLittle(const std::vector<std::uint8_t>& bytes, std::size_t at, int size);
void PutLittle(std::vector<std::uint8_t>& bytes, std::size_t at, int size, std::uint32_t value);

} // namespace kelpo::testing
