#pragma once
// ISO 9660 images with CD-XA records made to measure, for the disc tests, the fuzz target
// and the benchmarks: folders and files laid out from sector 18 on, every record where the
// test can find and damage it, and the sectors kept apart so that a large image can be
// written sparse. Raw 2,352-byte sectors are made from 2,048-byte ones by RawSector.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelpo::testing {

// The XA attributes genisoimage -XA gives files and folders.
inline constexpr std::uint16_t XaFile = 0x0911;
inline constexpr std::uint16_t XaFolder = 0x8D55;
inline constexpr std::uint16_t XaForm2File = 0x1511;

// One directory record: its identifier as written (";1" and all), extent, size, whether
// it is a folder, and the CD-XA attributes when it has the XA system use.
std::vector<std::uint8_t> DirectoryRecordBytes(std::string_view identifier, std::uint32_t lba,
                                               std::uint32_t size, bool folder,
                                               std::optional<std::uint16_t> xa);

// A primary volume descriptor and a set terminator, as sectors 16 and 17.
std::vector<std::uint8_t> PrimaryVolumeBytes(std::uint32_t rootLba, std::uint32_t rootSize,
                                             std::uint32_t sectors);
std::vector<std::uint8_t> TerminatorBytes();

struct TPlaced {
    std::uint32_t Lba = 0;
    std::uint32_t Size = 0;
    bool Folder = false;
    // Where its record lies in the image (in 2,048-byte sectors), for damaging it.
    std::uint64_t RecordOffset = 0;
};

struct TIsoImage {
    std::uint32_t Sectors = 0;
    // The sectors that hold anything; every other one is zeros.
    std::map<std::uint32_t, std::vector<std::uint8_t>> Data;
    std::map<std::string, TPlaced> Placed; // by path ("DATA/A.BIN"), folders too
    std::vector<std::string> Order;        // paths in the order the disc lists them

    // The whole image in 2,048-byte sectors.
    std::vector<std::uint8_t> Flat() const;
    // Writes it as a .iso, or as raw MODE2/2352 sectors (Form 2 where form2 says), only the
    // sectors that hold anything: the rest stays a hole in the file.
    void WriteIso(const std::string& path) const;
    void WriteRaw(const std::string& path, const std::vector<std::uint32_t>& form2 = {}) const;
};

// A tree to lay out. Files and folders are added with their paths; a folder comes before
// what it holds, and each folder's records are written in the order added.
class TIsoBuilder {
public:
    void AddFolder(const std::string& path);
    void AddFile(const std::string& path, std::vector<std::uint8_t> bytes,
                 std::uint16_t xa = XaFile);
    // A file of size bytes of zeros that are never written: a hole in a sparse image.
    void AddHole(const std::string& path, std::uint32_t size);
    // Lays it out; the image has at least minimumSectors sectors.
    TIsoImage Build(std::uint32_t minimumSectors = 0) const;

private:
    struct TItem {
        std::string Path;
        bool Folder = false;
        std::vector<std::uint8_t> Bytes;
        std::uint32_t Size = 0;
        std::uint16_t Xa = XaFile;
    };
    std::vector<TItem> Items;
};

// A raw sector (sync, BCD address with the 2-second lead-in, mode) around 2,048 bytes of
// Form 1 user data, in mode 2 (subheader 00 00 08 00 twice) or mode 1. EDC and ECC stay 0.
std::vector<std::uint8_t> RawSector(std::uint32_t lba, std::span<const std::uint8_t> data,
                                    int mode = 2);
// A Form 2 sector: subheader 00 00 24 00 twice, then 2,324 bytes of data.
std::vector<std::uint8_t> RawForm2Sector(std::uint32_t lba, std::span<const std::uint8_t> data);

// A .iso's bytes as raw sectors, Form 2 where form2 holds the sector.
std::vector<std::uint8_t> WrapIsoAsRaw(std::span<const std::uint8_t> iso, int mode = 2,
                                       const std::vector<std::uint32_t>& form2 = {});

} // namespace kelpo::testing
