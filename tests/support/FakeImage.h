#pragma once
// An image kind made for the tests: count bytes from its first address on, and a file layout
// given as a function, to reach what no real kind of today does (bytes with no place in
// the file, two addresses over one file byte, offsets past 16 MiB) and to place a few
// edited bytes anywhere in a large file without scanning a whole large image.

#include <functional>
#include <vector>

#include "image/kinds/Access.h"

namespace kelpo::testing {

class TFakeImage : public TAccess {
public:
    using TLayout = std::function<std::optional<std::uint64_t>(std::uint32_t)>;

    TFakeImage(std::uint32_t low, std::vector<std::uint8_t> file, TLayout layout,
               std::uint32_t count = 256)
        : Layout(std::move(layout)), First(low), Data(count), Flags(count) {
        LowAddress = low;
        HighAddress = low + count - 1;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::optional<std::uint64_t> at = Layout(low + i);
            Data[i] = at && *at < file.size() ? file[*at] : 0;
        }
        KeepLoadedFile(TFileBytes(file.begin(), file.end()));
    }
    std::uint8_t ReadByte(std::uint32_t address) const override {
        return Holds(address) ? Data[address - First] : 0;
    }
    void WriteByte(std::uint32_t address, std::uint8_t value) override {
        PutByte(address, value, true);
    }
    bool IsModified(std::uint32_t address) const override {
        return Holds(address) && Flags[address - First];
    }
    void Load() override {}
    void Save() override {}
    void PutByte(std::uint32_t address, std::uint8_t value, bool modified) override {
        if (!Holds(address)) return;
        Data[address - First] = value;
        Flags[address - First] = modified;
    }
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return Layout(address);
    }
    TAddressSpan HeldAddresses() const override {
        return {First, static_cast<std::uint32_t>(Data.size())};
    }

private:
    // In the range and among the held bytes: the range may be set by hand past them.
    bool Holds(std::uint32_t address) const {
        return !OutOfRange(address) && address - First < Data.size();
    }

    TLayout Layout;
    std::uint32_t First;
    std::vector<std::uint8_t> Data;
    std::vector<bool> Flags;
};

} // namespace kelpo::testing
