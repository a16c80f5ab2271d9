#pragma once
// An ELF image: a 32-bit little-endian MIPS executable's loadable segments at their
// addresses, its range from the lowest to the end of the highest (at most 8 MiB). Gaps
// between segments and the part of a segment past its file data read 0 and have no byte in
// the file, so an edit there cannot be saved or exported. The entry point is named pc0, and
// the names of the file's symbol table are imported as a symbol file's are.

#include <string>

#include "formats/elfimage/ElfLayout.h"
#include "formats/symbols/Import.h"
#include "image/kinds/AreaImage.h"

namespace kelpo {

// The largest ELF file loaded: symbols and debugging data may make a file far larger than
// its segments, never this large for a PlayStation program.
inline constexpr std::uint64_t MaxElfFileSize = MaxSymbolFileSize;

class TAcElf : public TAreaImage {
public:
    // Nothing is held before the first load.
    TAcElf() : TAreaImage(MaxElfRange) { HeldCount = 0; }
    void Load() override;
    void Save() override {}
    std::optional<std::uint64_t> FileOffset(std::uint32_t address) const override;

    void LoadFromFile(const std::string& name);

    std::string FileName;
    // The segments as the last successful load placed them.
    TElfLayout Layout;
    // What the last successful load imported from the symbol table.
    TImportOutcome SymbolImport;

};

} // namespace kelpo
