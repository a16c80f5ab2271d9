/*
 * Guesses an image's kind from a file. KindOfFile tries each magic in table order against the
 * first bytes, then the exact total size against the RAM dump sizes, and otherwise gives Raw.
 * DetectFileKind reads up to 8 bytes and measures the file, and gives Raw when either fails.
 */
#include "image/kinds/FileKind.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/runtime/FileIO.h"
#include "image/kinds/AcRamDump.h"

namespace kelpo {

namespace {

struct TMagic {
    std::string_view Bytes;
    TFileKind Kind;
};

constexpr TMagic Magics[] = {
    {"PS-X EXE", TFileKind::PsxExe},
    {"\x7F"
     "ELF",
     TFileKind::Elf},
};

// A start shorter than the magic never matches. Bytes compare as unsigned values, so 0x7F matches
// whatever the signedness of char.
bool StartsWith(std::span<const std::uint8_t> start, std::string_view magic) {
    return start.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), start.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

} // namespace

TFileKind KindOfFile(std::span<const std::uint8_t> start, std::uint64_t size) {
    for (const TMagic& magic : Magics)
        if (StartsWith(start, magic.Bytes)) return magic.Kind;
    if (std::find(RamDumpSizes.begin(), RamDumpSizes.end(), size) != RamDumpSizes.end())
        return TFileKind::RamDump;
    return TFileKind::Raw;
}

TFileKind DetectFileKind(const std::string& name) {
    TReadOnlyFile file;
    if (!file.Open(name)) return TFileKind::Raw;
    std::array<std::uint8_t, 8> start{};
    const std::size_t got = file.Read(start.data(), start.size());
    file.Close();
    std::uint64_t size = 0;
    try {
        size = MeasureFile(name);
    } catch (const EInOutError&) {
        return TFileKind::Raw;
    }
    return KindOfFile(std::span(start.data(), got), size);
}

} // namespace kelpo
