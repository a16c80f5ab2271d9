#include "image/kinds/AcFile.h"

#include "image/kinds/FileLoad.h"

namespace kelpo {

std::uint8_t TAcFile::ReadByte(std::uint32_t address) const {
    return OutOfRange(address) ? 0 : Area.Read(address);
}

void TAcFile::WriteByte(std::uint32_t address, std::uint8_t value) {
    if (!OutOfRange(address)) Area.Write(address, value);
}

bool TAcFile::IsModified(std::uint32_t address) const {
    return Area.IsModified(address);
}

void TAcFile::PutByte(std::uint32_t address, std::uint8_t value, bool modified) {
    if (!OutOfRange(address)) Area.Put(address, value, modified);
}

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
    LowAddress = 0;
    HighAddress = length;
    KeepLoadedFile(std::move(bytes));
    // A failure belongs to the load that failed; this one succeeded.
    Failed = false;
}

} // namespace kelpo
