#pragma once
// Every image kind with a file of its own layout around the same text bytes, so that one
// suite runs over every kind: the bytes are at Base on, whatever the kind.

#include <cstdint>
#include <vector>

#include "formats/elfimage/AcElf.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcRamDump.h"
#include "support/ElfFiles.h"
#include "support/TempFiles.h"

namespace kelpo::testing {

template <typename TImage> struct TKindFile;

template <> struct TKindFile<TAcFile> {
    static constexpr std::uint32_t Base = 0;
    static std::vector<std::uint8_t> Make(const std::vector<std::uint8_t>& text) { return text; }
};

template <> struct TKindFile<TAcFilePSE> {
    static constexpr std::uint32_t Base = 0x80010000;
    static std::vector<std::uint8_t> Make(const std::vector<std::uint8_t>& text) {
        return MakePsxExe(Base, static_cast<std::uint32_t>(text.size()), text);
    }
};

template <> struct TKindFile<TAcRamDump> {
    static constexpr std::uint32_t Base = RamDumpAddress;
    static std::vector<std::uint8_t> Make(const std::vector<std::uint8_t>& text) {
        std::vector<std::uint8_t> dump = text;
        dump.resize(RamDumpSizes[0]);
        return dump;
    }
};

// One loadable segment holding the text, past the headers.
template <> struct TKindFile<TAcElf> {
    static constexpr std::uint32_t Base = 0x80010000;
    static std::vector<std::uint8_t> Make(const std::vector<std::uint8_t>& text) {
        return BuildElf(Base, {{Base, text, 0}}).Bytes;
    }
};

} // namespace kelpo::testing
