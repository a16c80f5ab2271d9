#pragma once
// A raw file image: the file's bytes at addresses 0 to its length.

#include <string>

#include "image/kinds/Access.h"
#include "image/kinds/DataArea.h"

namespace kelpo {

class TAcFile : public TAccess {
public:
    std::uint8_t ReadByte(std::uint32_t address) const override;
    void WriteByte(std::uint32_t address, std::uint8_t value) override;
    bool IsModified(std::uint32_t address) const override;
    void Load() override;
    void Save() override {}
    void PutByte(std::uint32_t address, std::uint8_t value, bool modified) override;
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override {
        return address;
    }
    TAddressSpan HeldAddresses() const override { return {0, DataAreaSize}; }
    const std::uint8_t* HeldBytes() const override { return Area.Bytes(); }

    void LoadFromFile(const std::string& name);

    std::string FileName;

private:
    TDataArea Area{DataAreaSize};
};

} // namespace kelpo
