#pragma once
// The program image: a loaded file seen as bytes at 32-bit addresses LowAddress to
// HighAddress, both included, with a modified flag per byte, a symbol table and the
// user's own names and comments.
// Windows share images through std::shared_ptr<TAccess>.

#include <cstdint>

#include "image/SymbolTable.h"
#include "image/UserNames.h"

namespace kelpo {

// Every kind keeps its bytes in a fixed data area of this many positions.
inline constexpr std::uint32_t DataAreaSize = 2'000'001;
// The largest file that can be loaded.
inline constexpr std::uint32_t MaxFileSize = 2'000'000;

class TAccess {
public:
    TAccess() = default;
    virtual ~TAccess() = default;
    TAccess(const TAccess&) = delete;
    TAccess& operator=(const TAccess&) = delete;

    // 0 outside the range.
    virtual std::uint8_t ReadByte(std::uint32_t address) const = 0;
    // Ignored outside the range; otherwise stores the byte and marks it modified.
    virtual void WriteByte(std::uint32_t address, std::uint8_t value) = 0;
    // The modified flag of the address's position, without the range test.
    virtual bool IsModified(std::uint32_t address) const = 0;
    // Reads the image from its file again; an orderly failure is reported and sets Failed.
    virtual void Load() = 0;
    // Writes nothing: edits stay in memory.
    virtual void Save() = 0;

    // Range tests on wrapping 32-bit differences read as signed numbers.
    bool BelowLow(std::uint32_t address) const;
    bool AboveHigh(std::uint32_t address) const;
    bool OutOfRange(std::uint32_t address) const;

    // Written only by the image itself; public for reading.
    bool Failed = false;
    std::uint32_t LowAddress = 0x80000000;
    std::uint32_t HighAddress = 0x80022000;
    TSymbolTable Symbols;
    // Kept apart from Symbols: loads never touch them, and they outrank every other name.
    TUserNames UserNames;
};

// The signed reading of a wrapping 32-bit difference a - b.
inline std::int32_t SignedDifference(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b);
}

} // namespace kelpo
