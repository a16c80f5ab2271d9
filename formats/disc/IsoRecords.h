#pragma once
// The fields of ISO 9660 that Kelpo reads: the primary volume descriptor, directory records
// and their CD-XA system use, and the names in them. Every length is checked against the
// bytes it claims before anything is read through it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelpo {

struct TPrimaryVolume {
    std::uint32_t RootLba = 0;
    std::uint32_t RootSize = 0;
    std::uint32_t VolumeSectors = 0; // as the descriptor claims; not relied on
    std::string VolumeId;            // trailing blanks removed
};

// Volume descriptor types.
inline constexpr std::uint8_t PrimaryDescriptor = 1;
inline constexpr std::uint8_t DescriptorSetEnd = 255;

// The type of the volume descriptor in a sector's user data, or -1 when it holds none.
int VolumeDescriptorType(std::span<const std::uint8_t> data);

// Reads a primary volume descriptor. Returns "" or what is wrong with it.
std::string ReadPrimaryVolume(std::span<const std::uint8_t> data, TPrimaryVolume& volume);

// The CD-XA attribute bits Kelpo shows.
inline constexpr std::uint16_t XaForm1 = 0x0800;
inline constexpr std::uint16_t XaForm2 = 0x1000;
inline constexpr std::uint16_t XaInterleaved = 0x2000;
inline constexpr std::uint16_t XaCdda = 0x4000;
inline constexpr std::uint16_t XaDirectory = 0x8000;

// The smallest record: 33 bytes of fields and a name of one byte.
inline constexpr std::size_t MinRecordBytes = 34;

struct TDirectoryRecord {
    std::uint32_t Length = 0;
    std::uint32_t Lba = 0;
    std::uint32_t Size = 0;
    std::uint8_t Flags = 0;
    std::string_view Identifier; // into the bytes read, version and all
    bool Xa = false;
    std::uint16_t XaAttributes = 0;

    bool Folder() const { return (Flags & 0x02) != 0; }
    // The records for the folder itself and its parent, named by the bytes 00 and 01.
    bool Self() const { return Identifier.size() == 1 && Identifier[0] == '\0'; }
    bool Parent() const { return Identifier.size() == 1 && Identifier[0] == '\1'; }
};

// Reads the record at the start of bytes, which run to the end of the directory's part of
// the sector (records never cross a sector). The length byte is not 0 (0 pads the rest of
// a sector). Returns "" or what is wrong: a record shorter than MinRecordBytes or longer
// than the bytes, or a name that runs past its record.
std::string ReadDirectoryRecord(std::span<const std::uint8_t> bytes, TDirectoryRecord& record);

// The name a record's identifier gives a file or folder: the version (";1") removed, and
// the dot of an empty extension before it ("README.;1" is "README"). Returns "" and sets
// problem when the name cannot stand in a path: empty, "." or "..", or holding '/' or '\',
// a NUL or another control byte.
std::string DiscName(std::string_view identifier, std::string& problem);

// The identifier as text for a message: control and other bytes as \xNN, at most 64
// characters, in double quotes.
std::string ShownName(std::string_view identifier);

} // namespace kelpo
