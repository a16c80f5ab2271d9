#include "image/kinds/AcRamDump.h"

#include <algorithm>

#include "base/runtime/Messages.h"
#include "image/kinds/FileLoad.h"

namespace kelpo {

namespace {

const TSizeRule RamDumpSize{[](std::uint64_t length) {
                                return std::find(RamDumpSizes.begin(), RamDumpSizes.end(),
                                                 length) != RamDumpSizes.end();
                            },
                            RamDumpSizeRefusal};

} // namespace

void TAcRamDump::LoadFromFile(const std::string& name) {
    FileName = name;
    Load();
}

void TAcRamDump::Load() {
    TReadOnlyFile file;
    std::uint32_t length = 0;
    if (!OpenForLoad(FileName, file, length, RamDumpSize)) {
        Failed = true;
        return;
    }
    TFileBytes bytes = ReadForLoad(file, length);
    file.Close();
    // A dump that shrank since it was measured is refused whole, never loaded in half.
    if (bytes.size() != length) {
        ShowMessage(RamDumpSizeRefusal);
        Failed = true;
        return;
    }
    Area.Fill(0, bytes.data(), bytes.size());
    HeldCount = length;
    LowAddress = RamDumpAddress;
    HighAddress = RamDumpAddress + length - 1;
    // A dump read again after a failed attempt is whole again.
    Failed = false;
    KeepLoadedFile(std::move(bytes));
}

} // namespace kelpo
