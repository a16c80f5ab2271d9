/*
 * Loads a PS-X EXE in a fixed order. It reads the whole file, copies its first 2,048 bytes into a
 * working header, and refuses an oversized text size before any state changes. It then commits the
 * header, fills the area from position 0 with the bytes after the header, and takes the addresses
 * from header offsets 0x18 and 0x1C. A missing magic only warns.
 */
#include "image/kinds/AcFilePSE.h"

#include <algorithm>
#include <cstring>

#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "image/kinds/FileLoad.h"

namespace kelpo {

namespace {

struct THeaderSymbol {
    std::uint32_t Offset;
    const char* Name;
    const char* Description;
};

// Each symbol's address is the value stored at that header offset, not the offset itself.
constexpr THeaderSymbol HeaderSymbols[] = {
    {0x10, "pc0", "Program Counter"},      {0x18, "t_addr", "Text Segment Load Address"},
    {0x1C, "t_size", "Text Segment Size"}, {0x30, "s_addr", "Stack Address"},
    {0x34, "s_size", "Stack Size"},        {0x38, "SavedSP", "EXEC Call SP"},
    {0x3C, "SavedFP", "EXEC Call FP"},     {0x40, "SavedGP", "EXEC Call GP"},
    {0x44, "SavedRA", "EXEC Call RA"},     {0x48, "SavedS0", "EXEC Call S0"},
};

constexpr char PsxMagic[] = "PS-X EXE";
constexpr std::size_t PsxMagicSize = sizeof PsxMagic - 1;

// Reads the working copy before it is committed, so a refused load leaves Header untouched.
// Example: bytes 01 02 03 04 at 0x1C..0x1F give 0x04030201.
std::uint32_t LongAt(const std::array<std::uint8_t, PsxHeaderSize + 1>& header,
                     std::size_t offset) {
    return static_cast<std::uint32_t>(header[offset]) | header[offset + 1] << 8 |
           header[offset + 2] << 16 | static_cast<std::uint32_t>(header[offset + 3]) << 24;
}

} // namespace

std::string PsxTextSizeRefusal(std::uint32_t textSize) {
    return "The PS-X EXE header gives a text segment of 0x" + HexText8(textSize) +
           " bytes (header offset 0x1C), more than a console's largest memory (8 MiB).";
}

const char* const PsxNoHeaderWarning =
    "No PS-X EXE header: the file does not begin with \"PS-X EXE\". Loaded as one all the same.";

void TAcFilePSE::LoadFromFile(const std::string& name) {
    FileName = name;
    Load();
}

std::uint32_t TAcFilePSE::HeaderLong(std::uint32_t offset) const {
    std::uint32_t value = 0;
    // Counts i down from 3 to 0 while shifting left, so the byte at offset+3 ends highest; a
    // position past Header reads 0.
    for (std::uint32_t i = 4; i-- > 0;) {
        const std::uint32_t at = offset + i;
        value = (value << 8) | (at < Header.size() ? Header[at] : 0u);
    }
    return value;
}

void TAcFilePSE::AddHeaderSymbol(std::uint32_t offset, std::string name, std::string description) {
    Symbols.Add(HeaderLong(offset), std::move(name), std::move(description));
}

void TAcFilePSE::Load() {
    TReadOnlyFile file;
    std::uint32_t length = 0;
    if (!OpenForLoad(FileName, file, length)) {
        Failed = true;
        return;
    }
    // Short reads leave the unread positions as they were, the header's too.
    TFileBytes bytes = ReadForLoad(file, length);
    file.Close();
    // Starts from the current Header, so a file shorter than 2,048 bytes keeps the earlier load's
    // header bytes past its end.
    std::array<std::uint8_t, PsxHeaderSize + 1> header = Header;
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), PsxHeaderSize), header.begin());
    // A size beyond any console's memory is no program: refused before anything changes,
    // as a file too large is.
    const std::uint32_t textSize = LongAt(header, 0x1C);
    if (textSize > MaxPsxTextSize) {
        ShowMessage(PsxTextSizeRefusal(textSize));
        Failed = true;
        return;
    }
    HasPsxMagic = std::memcmp(header.data(), PsxMagic, PsxMagicSize) == 0;
    if (!HasPsxMagic) ShowWarning(PsxNoHeaderWarning);
    Header = header;
    // Only the bytes after the header go into the area; the whole file goes to KeepLoadedFile.
    if (bytes.size() > PsxHeaderSize)
        Area.Fill(0, bytes.data() + PsxHeaderSize, bytes.size() - PsxHeaderSize);
    KeepLoadedFile(std::move(bytes));

    TextAddress = HeaderLong(0x18);
    TextSize = HeaderLong(0x1C);
    BaseAddress = TextAddress;
    AreaAddress = BaseAddress;
    LowAddress = TextAddress;
    HighAddress = BaseAddress + TextSize;
    // Symbols are only appended, so each load adds ten more records, and FindSymbol finds the
    // latest.
    for (const THeaderSymbol& symbol : HeaderSymbols)
        AddHeaderSymbol(symbol.Offset, symbol.Name, symbol.Description);
    // A failure belongs to the load that failed; this one succeeded.
    Failed = false;
}

} // namespace kelpo
