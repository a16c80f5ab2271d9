#pragma once
// The sectors of a disc image's data track, read one at a time on request: opening an
// image reads only enough to know its form, so the memory it takes does not grow with the
// image. Three forms, told by content: a CUE sheet whose first track is the data track
// (MODE2/2352, MODE1/2352, or MODE1/2048 and MODE2/2048 for user data only), a lone image of
// 2,352-byte sectors, and an image of 2,048-byte sectors (a .iso). Sector 0 is the data
// track's INDEX 01, the sector the file system counts from. EDC and ECC are not checked.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/disc/DiscDetect.h"

namespace kelpo {

inline constexpr std::uint32_t SectorUserBytes = 2048;
inline constexpr std::uint32_t RawSectorBytes = 2352;
// A Form 2 sector from its subheader on: subheader (8), data (2324) and EDC (4), as disc
// extractors write it.
inline constexpr std::uint32_t Form2SectorBytes = 2336;

enum class TSectorLayout : std::uint8_t {
    Cooked, // the 2,048 user bytes alone
    Mode1,  // raw: sync, header, user data at 16
    Mode2,  // raw: sync, header, XA subheader at 16, Form 1 user data at 24
};

struct TSector {
    TSectorLayout Layout = TSectorLayout::Cooked;
    std::array<std::uint8_t, RawSectorBytes> Bytes{};

    // The Form 1 user data.
    std::span<const std::uint8_t, SectorUserBytes> UserData() const {
        const std::size_t at = Layout == TSectorLayout::Mode2   ? 24
                               : Layout == TSectorLayout::Mode1 ? 16
                                                                : 0;
        return std::span<const std::uint8_t, SectorUserBytes>(Bytes.data() + at, SectorUserBytes);
    }
    // The subheader's submode says Form 2 (bit 5).
    bool Form2() const { return Layout == TSectorLayout::Mode2 && (Bytes[18] & 0x20) != 0; }
    // Subheader, data and EDC of a mode 2 sector.
    std::span<const std::uint8_t, Form2SectorBytes> Mode2Bytes() const {
        return std::span<const std::uint8_t, Form2SectorBytes>(Bytes.data() + 16, Form2SectorBytes);
    }
};

class TDiscSectors {
public:
    TDiscSectors() = default;
    ~TDiscSectors();
    TDiscSectors(const TDiscSectors&) = delete;
    TDiscSectors& operator=(const TDiscSectors&) = delete;

    // Opens the image. Returns "" or what is wrong and where, e.g. "GAME.cue line 3: track
    // 01 is MODE2/2336, which Kelpo cannot read" or "GAME.bin: no such file".
    std::string Open(const std::string& name);

    TDiscForm Form() const { return ImageForm; }
    // The file the data track's sectors are read from (the image itself, or the CUE
    // sheet's track file).
    const std::string& TrackFile() const { return DataFile; }
    // Sectors of the data track the file holds whole; a truncated last sector is not one.
    std::uint32_t Count() const { return SectorCount; }
    // Whether the sectors carry their subheaders (raw mode 2 sectors may).
    bool Raw() const { return SectorSize == RawSectorBytes; }
    // What the CUE sheet names that is not needed and not there (audio track files).
    const std::vector<std::string>& Notes() const { return SheetNotes; }

    // Reads sector lba. Returns "" or what is wrong: "sector 812 lies past the end of the
    // image (700 sectors)", "sector 16 has no sync pattern (byte 37632 of GAME.bin)".
    std::string Read(std::uint32_t lba, TSector& sector) const;

private:
    std::string OpenCueSheet(const std::string& name);
    std::string OpenTrackFile(const std::string& name, std::uint64_t offset,
                              std::uint32_t sectorSize, std::uint64_t end);

    int Handle = -1;
    TDiscForm ImageForm = TDiscForm::None;
    std::string DataFile;
    std::uint64_t Offset = 0; // of sector 0 in the file
    std::uint32_t SectorSize = 0;
    std::uint32_t SectorCount = 0;
    std::vector<std::string> SheetNotes;
};

} // namespace kelpo
