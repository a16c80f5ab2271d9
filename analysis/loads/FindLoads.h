#pragma once
// Find Loads: the places in a loaded image that refer to a file on the disc, by name or by
// its first sector (LBA), as games read files either through the library's file search
// ("\DATA\FILE.BIN;1") or straight from a sector number compiled in.
//
// By name: the name as a string ending in NUL, from the root with backslashes, with or
// without the leading backslash and the ";1", in any case, standing alone or after
// "cdrom:"; and each LUI pair (the pairs rule of the annotations) that gives the string's
// address. By LBA: ADDIU or ORI from zr that loads it, a LUI pair completed by ADDIU or ORI
// that builds it, and aligned data words that hold it. LBAs below 16 lie in the system
// area, where no file starts, and would match every small constant: they are not looked for.
//
// Words are read at LowAddress + 4k below HighAddress, as the listing reads them; strings
// anywhere in that range.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

class TAccess;

enum class TLoadKind : std::uint8_t {
    NameText,     // the name's string itself (its first byte, or "cdrom:" before it)
    NamePair,     // a LUI pair completed on this word gives the string's address
    LbaImmediate, // ADDIU or ORI from zr loads the LBA
    LbaPair,      // a LUI pair completed on this word by ADDIU or ORI gives the LBA
    LbaWord,      // an aligned word holds the LBA
};

struct TLoadPlace {
    std::uint32_t Address = 0;
    TLoadKind Kind = TLoadKind::NameText;
    bool operator==(const TLoadPlace&) const = default;
};

// The string forms of a disc path ("DATA/FILE.BIN"): "\DATA\FILE.BIN;1", "\DATA\FILE.BIN",
// "DATA\FILE.BIN;1", "DATA\FILE.BIN".
std::vector<std::string> LoadNameForms(std::string_view path);

// The places that refer to the file at path (from the root, '/' between names, as the
// disc's file list gives it) whose first sector is lba, by address, then kind.
std::vector<TLoadPlace> FindLoads(const TAccess& image, std::string_view path, std::uint32_t lba);

} // namespace kelpo
