#include "image/kinds/AcFile.h"

#include "image/kinds/FileLoad.h"

namespace kelpo {

void TAcFile::LoadFromFile(const std::string& name) {
    FileName = name;
    Load();
}

void TAcFile::Load() {
    TReadOnlyFile file;
    std::uint32_t length = 0;
    if (!OpenForLoad(FileName, file, length)) {
        Failed = true;
        return;
    }
    // A file that shrank since it was measured leaves the rest of the area as it was.
    TFileBytes bytes = ReadForLoad(file, length);
    file.Close();
    Area.Fill(0, bytes.data(), bytes.size());
    AreaAddress = BaseAddress;
    LowAddress = BaseAddress;
    HighAddress = BaseAddress + length;
    KeepLoadedFile(std::move(bytes));
    // A failure belongs to the load that failed; this one succeeded.
    Failed = false;
}

} // namespace kelpo
