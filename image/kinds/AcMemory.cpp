/*
 * Keeps an image's bytes and modified flags in two vectors indexed by address minus First.
 * PositionOf turns an address into an index, giving Bytes.size() when there is none, and reads and
 * writes go through it.
 */
#include "image/kinds/AcMemory.h"

namespace kelpo {

TAcMemory::TAcMemory() {
    Assign(0, {});
}

TAcMemory::TAcMemory(std::uint32_t first, std::span<const std::uint8_t> bytes) {
    Assign(first, bytes);
}

void TAcMemory::Assign(std::uint32_t first, std::span<const std::uint8_t> bytes) {
    First = first;
    Bytes.assign(bytes.begin(), bytes.end());
    Flags.assign(Bytes.size(), false);
    LowAddress = first;
    // Example: first 0x1000 with 16 bytes gives 0x1000..0x100F; with no bytes the unsigned sum
    // wraps to 0x0FFF.
    HighAddress = first + static_cast<std::uint32_t>(Bytes.size()) - 1;
}

std::size_t TAcMemory::PositionOf(std::uint32_t address) const {
    // The subtraction wraps, so an address below First becomes a large position that the size test
    // rejects.
    const std::uint32_t position = address - First;
    return OutOfRange(address) || position >= Bytes.size() ? Bytes.size() : position;
}

std::uint8_t TAcMemory::ReadByte(std::uint32_t address) const {
    const std::size_t position = PositionOf(address);
    return position < Bytes.size() ? Bytes[position] : 0;
}

void TAcMemory::WriteByte(std::uint32_t address, std::uint8_t value) {
    PutByte(address, value, true);
}

bool TAcMemory::IsModified(std::uint32_t address) const {
    const std::uint32_t position = address - First;
    return position < Flags.size() && Flags[position];
}

void TAcMemory::PutByte(std::uint32_t address, std::uint8_t value, bool modified) {
    const std::size_t position = PositionOf(address);
    if (position >= Bytes.size()) return;
    Bytes[position] = value;
    Flags[position] = modified;
}

} // namespace kelpo
