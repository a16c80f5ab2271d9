#pragma once
// An ELF image: a 32-bit little-endian MIPS executable's loadable segments at their
// addresses, its range from the lowest to the end of the highest (at most 8 MiB). Gaps
// between segments and the part of a segment past its file data read 0 and have no byte in
// the file, so an edit there cannot be saved or exported. The entry point is named pc0, and
// the names of the file's symbol table are imported as a symbol file's are.

#include <string>

#include "formats/elfimage/ElfLayout.h"
#include "formats/symbols/Import.h"
#include "image/kinds/Access.h"
#include "image/kinds/DataArea.h"

namespace kelpo {

// The largest ELF file loaded: symbols and debugging data may make a file far larger than
// its segments, never this large for a PlayStation program.
inline constexpr std::uint64_t MaxElfFileSize = MaxSymbolFileSize;

class TAcElf : public TAccess {
public:
    std::uint8_t ReadByte(std::uint32_t address) const override;
    void WriteByte(std::uint32_t address, std::uint8_t value) override;
    bool IsModified(std::uint32_t address) const override;
    void Load() override;
    void Save() override {}
    void PutByte(std::uint32_t address, std::uint8_t value, bool modified) override;
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override;
    TAddressSpan HeldAddresses() const override { return {Layout.Low, HeldSize}; }
    const std::uint8_t* HeldBytes() const override { return Area.Bytes(); }

    void LoadFromFile(const std::string& name);

    std::string FileName;
    // The segments as the last successful load placed them.
    TElfLayout Layout;
    // What the last successful load imported from the symbol table.
    TImportOutcome SymbolImport;

private:
    std::uint32_t Position(std::uint32_t address) const {
        const std::uint32_t position = address - Layout.Low;
        return position < HeldSize ? position : MaxElfRange;
    }

    TDataArea Area{MaxElfRange};
    std::uint32_t HeldSize = 0;
};

} // namespace kelpo
