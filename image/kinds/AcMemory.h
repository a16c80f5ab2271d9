#pragma once
// An image of bytes held in memory from an address on, loaded from no file: what a program
// puts together itself (benchmarks, fuzz targets) rather than reads. Its bytes take the
// range from their first address to their last; a caller may set the range otherwise, and
// addresses outside the bytes read 0.

#include <cstdint>
#include <span>
#include <vector>

#include "image/kinds/Access.h"

namespace kelpo {

class TAcMemory : public TAccess {
public:
    // No bytes at all: an image for names alone.
    TAcMemory();
    TAcMemory(std::uint32_t first, std::span<const std::uint8_t> bytes);

    // The bytes from first on, every modified flag cleared, the range set to them (an empty
    // run leaves HighAddress one below LowAddress). Keeps the memory already taken.
    void Assign(std::uint32_t first, std::span<const std::uint8_t> bytes);
    std::size_t Size() const { return Bytes.size(); }

    std::uint8_t ReadByte(std::uint32_t address) const override;
    void WriteByte(std::uint32_t address, std::uint8_t value) override;
    bool IsModified(std::uint32_t address) const override;
    void Load() override {}
    void Save() override {}
    void PutByte(std::uint32_t address, std::uint8_t value, bool modified) override;
    std::optional<std::uint64_t> FileOffset(std::uint32_t) const override { return {}; }
    TAddressSpan HeldAddresses() const override {
        return {First, static_cast<std::uint32_t>(Bytes.size())};
    }
    // Where they lie, when a span of addresses can say how many there are.
    const std::uint8_t* HeldBytes() const override {
        return Bytes.size() <= 0xFFFFFFFFU ? Bytes.data() : nullptr;
    }

private:
    // Where the address's byte lies among the bytes; Bytes.size() for none.
    std::size_t PositionOf(std::uint32_t address) const;

    std::uint32_t First = 0;
    std::vector<std::uint8_t> Bytes;
    std::vector<bool> Flags;
};

} // namespace kelpo
