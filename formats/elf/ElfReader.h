#pragma once
// Reads an ELF32 little-endian MIPS file held in memory: its entry point, its loadable
// segments and its symbols. The symbol import reads the symbols; an image of an ELF file
// places the segments at their addresses. Every offset and size in the file is checked
// against the file's length before anything is read through it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelpo {

// One PT_LOAD program header. Its FileSize bytes from FileOffset lie within the file, and
// MemorySize is at least FileSize (the rest is zero-filled memory such as .bss).
struct TElfSegment {
    std::uint32_t Address = 0;
    std::uint32_t FileOffset = 0;
    std::uint32_t FileSize = 0;
    std::uint32_t MemorySize = 0;
    std::uint32_t Flags = 0; // PF_X, PF_W, PF_R
};

enum class TElfSymbolType : std::uint8_t { Untyped, Object, Function, Other };

struct TElfSymbol {
    std::uint32_t Index = 0; // in its symbol table
    std::string Name;
    std::uint32_t Value = 0;
    std::uint32_t Size = 0;
    TElfSymbolType Type = TElfSymbolType::Untyped;
    bool Local = false;
    std::uint16_t Section = 0; // 0: undefined
};

struct TElfFile {
    std::uint32_t Entry = 0;
    std::vector<TElfSegment> Segments; // in program header order
    // The entries of .symtab, or of .dynsym when the file has no .symtab, without the
    // null entry 0. Empty when the file has neither.
    std::vector<TElfSymbol> Symbols;
    bool DynamicSymbols = false;
};

// True when the bytes begin with the ELF magic number.
bool HasElfMagic(std::span<const std::uint8_t> bytes);

// Reads the file into elf. Returns "" on success, or what is wrong and where, for example
// "not a 32-bit ELF file" or "segment 2 runs past the end of the file (offset 0x1F000,
// 0x2000 bytes)". After a failure elf holds nothing of use.
std::string ReadElf(std::span<const std::uint8_t> bytes, TElfFile& elf);

} // namespace kelpo
