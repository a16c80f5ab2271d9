#include "formats/elfimage/AcElf.h"

#include <filesystem>

#include "base/runtime/Messages.h"
#include "image/kinds/FileLoad.h"

namespace kelpo {

namespace {

const TSizeRule ElfFileSize{[](std::uint64_t length) { return length <= MaxElfFileSize; },
                            "File Too Large."};

} // namespace

std::optional<std::uint64_t> TAcElf::FileOffset(std::uint32_t address) const {
    if (HeldCount == 0 || OutOfRange(address)) return std::nullopt;
    return ElfFileOffset(Layout, address);
}

void TAcElf::LoadFromFile(const std::string& name) {
    FileName = name;
    Load();
}

void TAcElf::Load() {
    TReadOnlyFile file;
    std::uint32_t length = 0;
    if (!OpenForLoad(FileName, file, length, ElfFileSize)) {
        Failed = true;
        return;
    }
    TFileBytes bytes = ReadForLoad(file, length);
    file.Close();
    // A file cut short, also one that shrank while it was read, is refused whole by the
    // reader's checks: every segment must lie within the bytes read.
    TElfFile elf;
    TElfLayout layout;
    std::string problem = ReadElf(bytes, elf);
    if (problem.empty()) problem = LayOutSegments(elf, layout);
    if (!problem.empty()) {
        ShowMessage("Cant load ELF file: " + problem + ".");
        Failed = true;
        return;
    }

    const std::uint32_t size = layout.High - layout.Low + 1;
    Area.Clear(0, size);
    for (const TElfSegment& segment : layout.Segments)
        Area.Fill(segment.Address - layout.Low, bytes.data() + segment.FileOffset,
                  segment.FileSize);
    Layout = std::move(layout);
    AreaAddress = Layout.Low;
    HeldCount = size;
    LowAddress = Layout.Low;
    HighAddress = Layout.High;
    Symbols.Add(elf.Entry, "pc0", "Entry Point");
    SymbolImport = ImportSymbols(*this, bytes, std::filesystem::path(FileName).filename().string());
    KeepLoadedFile(std::move(bytes));
    // A failure belongs to the load that failed; this one succeeded.
    Failed = false;
}

} // namespace kelpo
