#pragma once
// The files and folders of a disc, read from its ISO 9660 directories: every entry with its
// first sector, size and CD-XA attributes, in the order of the directory records, each
// folder's files before its subfolders, each subfolder's entry just before what it holds.
//
// A bad volume descriptor or root directory makes the disc unreadable. A bad entry deeper
// down (a record that is too short or runs past its sector, a name that cannot stand in a
// path, a folder that loops back or lies past the end of the image, a file that does) is
// reported with what and where and skipped; the rest is listed.
//
// What a hostile disc can make Kelpo read and keep is bounded: one folder holds at most
// MaxFolderBytes, all folders together MaxFoldersRead, folders nest at most MaxFolderDepth
// deep, and the paths kept add up to at most MaxPathBytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/disc/IsoRecords.h"

namespace kelpo {

class TDiscSectors;

struct TDiscEntry {
    // From the root, '/' between names, no version: "DATA/MOVIE.STR".
    std::string Path;
    std::uint32_t Lba = 0;
    std::uint32_t Size = 0;
    bool Folder = false;
    bool Xa = false;
    std::uint16_t XaAttributes = 0; // as on disc, 0 without CD-XA
    // The index of the folder entry that holds it; -1 in the root.
    std::int32_t Parent = -1;

    bool Form2() const { return Xa && (XaAttributes & XaForm2) != 0; }
    bool Audio() const { return Xa && (XaAttributes & XaCdda) != 0; }
    // The last name of the path.
    std::string_view Name() const {
        const std::size_t slash = Path.rfind('/');
        return slash == std::string::npos ? std::string_view(Path)
                                          : std::string_view(Path).substr(slash + 1);
    }
    // The sectors its contents take: one per 2,048 bytes of Size, whatever its form.
    std::uint32_t Sectors() const { return Size / 2048 + (Size % 2048 != 0 ? 1 : 0); }
};

inline constexpr std::uint32_t MaxFolderBytes = 4 << 20;
inline constexpr std::uint64_t MaxFoldersRead = 16 << 20;
inline constexpr int MaxFolderDepth = 32;
inline constexpr std::uint64_t MaxPathBytes = 32 << 20;
// Problems kept; more are counted in one last line.
inline constexpr std::size_t MaxProblems = 200;

struct TDiscFileList {
    TPrimaryVolume Volume;
    std::vector<TDiscEntry> Entries;
    // The entries skipped, each with what was wrong and where.
    std::vector<std::string> Problems;
};

// Reads the volume descriptor and every folder. Returns "" or what is wrong with the volume
// descriptor or the root directory, and where; the list is then empty.
std::string ReadFileList(const TDiscSectors& sectors, TDiscFileList& list);

} // namespace kelpo
