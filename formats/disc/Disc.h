#pragma once
// A disc image opened for study: its data track's sectors, its file list, SYSTEM.CNF and
// the boot executable it names. Opening reads the volume descriptor, the folders and
// SYSTEM.CNF, nothing else; files are read when asked for (DiscFileRead.h, DiscExtract.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/disc/DiscFileList.h"
#include "formats/disc/DiscSectors.h"

namespace kelpo {

// How every failure to open a disc begins.
inline constexpr std::string_view DiscFailureLead = "Cant read disc image: ";

class TDisc {
public:
    // Opens the image (a CUE sheet, raw 2,352-byte sectors or 2,048-byte sectors, told by
    // content). Returns "" or "Cant read disc image: " and what is wrong and where; the disc
    // is then empty.
    std::string Open(const std::string& name);

    const std::string& ImageName() const { return Name; }
    const TDiscSectors& Sectors() const { return *Data; }
    const TPrimaryVolume& Volume() const { return List.Volume; }
    // Every file and folder (see TDiscFileList).
    const std::vector<TDiscEntry>& Entries() const { return List.Entries; }
    // What was passed over, each with what and where: the CUE sheet's missing audio files,
    // the entries skipped, a SYSTEM.CNF that cannot be read or names nothing.
    const std::vector<std::string>& Problems() const { return Notes; }

    // The entry at the path, '/' or '\' between names, matched without regard to case, to
    // versions (";1") and to leading separators; nullptr when there is none. A path as
    // listed finds its own entry.
    const TDiscEntry* Find(std::string_view path) const;

    // SYSTEM.CNF in the root, its first MaxSystemCnfBytes as text ("" without one).
    bool HasSystemCnf() const { return SystemCnf; }
    const std::string& SystemCnfText() const { return SystemCnfContents; }
    // The boot executable's path, from SYSTEM.CNF's BOOT line or PSX.EXE, and its entry
    // (nullptr when the disc does not hold it).
    const std::string& BootPath() const { return Boot; }
    const TDiscEntry* BootEntry() const;

private:
    std::string Name;
    std::unique_ptr<TDiscSectors> Data = std::make_unique<TDiscSectors>();
    TDiscFileList List;
    std::vector<std::string> Notes;
    bool SystemCnf = false;
    std::string SystemCnfContents;
    std::string Boot;
};

// The path as Find compares it: names from the root joined by '/', versions removed.
std::string NormalDiscPath(std::string_view path);

} // namespace kelpo
