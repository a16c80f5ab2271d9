#pragma once
// A raw file image: the file's bytes at BaseAddress (0 unless told) and on, for a plain
// blob and for an overlay that a program reads to its place in RAM.

#include <string>

#include "image/kinds/AreaImage.h"

namespace kelpo {

class TAcFile : public TAreaImage {
public:
    TAcFile() : TAreaImage(DataAreaSize) {}
    void Load() override;
    void Save() override {}
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return address - BaseAddress;
    }

    void LoadFromFile(const std::string& name);

    std::string FileName;
    // Where the file's first byte lies; the addresses wrap past 0xFFFFFFFF.
    std::uint32_t BaseAddress = 0;
};

} // namespace kelpo
