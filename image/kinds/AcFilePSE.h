#pragma once
// A PS-X EXE image: a 2,048-byte header, then the text segment placed at the header's
// load address. Ten header values become symbols on every load.

#include <array>
#include <string>

#include "image/kinds/AreaImage.h"

namespace kelpo {

inline constexpr std::uint32_t PsxHeaderSize = 2048;
// The largest text segment a header may give: a development console's 8 MiB of memory.
inline constexpr std::uint32_t MaxPsxTextSize = 0x800000;

// What a load tells of a header whose text size is above MaxPsxTextSize (the load fails),
// and of a file without the "PS-X EXE" magic (it loads all the same).
std::string PsxTextSizeRefusal(std::uint32_t textSize);
extern const char* const PsxNoHeaderWarning;

class TAcFilePSE : public TAreaImage {
public:
    TAcFilePSE() : TAreaImage(DataAreaSize) {}
    void Load() override;
    void Save() override {}
    // The header comes first in the file, the text segment after it.
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return std::uint64_t{PsxHeaderSize} + (address - BaseAddress);
    }

    void LoadFromFile(const std::string& name);
    // The little-endian 32-bit value of the header bytes at offset..offset+3.
    std::uint32_t HeaderLong(std::uint32_t offset) const;
    void AddHeaderSymbol(std::uint32_t offset, std::string name, std::string description);

    std::uint32_t TextAddress = 0;
    std::uint32_t TextSize = 0;
    std::string FileName;
    std::array<std::uint8_t, PsxHeaderSize + 1> Header{};
    std::uint32_t BaseAddress = 0;
    // Whether the file last loaded began with "PS-X EXE"; only a warning when it did not.
    bool HasPsxMagic = false;

};

} // namespace kelpo
