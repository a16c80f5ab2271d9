#pragma once
// A raw file image: the file's bytes at addresses 0 to its length.

#include <string>

#include "image/kinds/AreaImage.h"

namespace kelpo {

class TAcFile : public TAreaImage {
public:
    TAcFile() : TAreaImage(DataAreaSize) {}
    void Load() override;
    void Save() override {}
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return address;
    }

    void LoadFromFile(const std::string& name);

    std::string FileName;

};

} // namespace kelpo
