#pragma once
// A dump of the console's main memory taken from an emulator: 2 MiB (a retail console) or
// 8 MiB (a development console), its first byte at 0x80000000 and its range ending at its
// last byte. No other size is a RAM dump.

#include <array>
#include <string>

#include "image/kinds/AreaImage.h"

namespace kelpo {

inline constexpr std::uint32_t RamDumpAddress = 0x80000000;
inline constexpr std::array<std::uint32_t, 2> RamDumpSizes = {2'097'152, 8'388'608};
inline constexpr const char* RamDumpSizeRefusal =
    "A RAM dump must be exactly 2,097,152 or 8,388,608 bytes.";

class TAcRamDump : public TAreaImage {
public:
    // Only the positions of the dump as loaded are held: before the first load none.
    TAcRamDump() : TAreaImage(LargeDataAreaSize) {
        AreaAddress = RamDumpAddress;
        HeldCount = 0;
    }
    void Load() override;
    void Save() override {}
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return address - RamDumpAddress;
    }

    void LoadFromFile(const std::string& name);

    std::string FileName;
};

} // namespace kelpo
