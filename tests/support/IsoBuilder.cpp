/*
 * Builds small ISO 9660 images in memory for tests. Folders, files and holes are queued by path.
 * Build then places the primary volume descriptor at sector 16, the terminator at 17, every
 * folder's directory sectors from 18 on, and after them each file's sectors. It keeps each sector
 * as its own 2048-byte buffer keyed by LBA. The result can be flattened, written as an ISO, or
 * written as 2352-byte raw sectors with chosen LBAs in form 2. Each item's extent and the byte
 * offset of its directory record are reported for tests that patch them.
 */
#include "support/IsoBuilder.h"

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace kelpo::testing {

namespace {

constexpr std::uint32_t SectorBytes = 2048;

// Both-byte-order field: little-endian in the first four bytes, big-endian in the next four;
// 0x12345678 gives 78 56 34 12 12 34 56 78.
void PutBoth32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        bytes[at + 7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Two-byte form of the same: little-endian pair, then big-endian pair.
void PutBoth16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = bytes[at + 3] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
}

// Packs two decimal digits as binary-coded decimal: 42 gives 0x42; values from 100 on do not fit.
std::uint8_t Bcd(std::uint32_t value) {
    return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10));
}

// Rounds up to whole sectors: 2049 bytes take 2, and 0 bytes take none.
std::uint32_t SectorsOf(std::uint32_t size) {
    return (size + SectorBytes - 1) / SectorBytes;
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// With no slash, rfind gives npos, which wraps to 0 when one is added, so the whole path is
// returned.
std::string LastName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// A short or failed write throws instead of leaving a partial image unnoticed.
void WriteAt(int handle, std::uint64_t at, std::span<const std::uint8_t> bytes) {
    if (::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(at)) !=
        static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write the test image");
}

int Create(const std::string& path) {
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0) throw std::runtime_error("cannot create " + path);
    return handle;
}

} // namespace

std::vector<std::uint8_t> DirectoryRecordBytes(std::string_view identifier, std::uint32_t lba,
                                               std::uint32_t size, bool folder,
                                               std::optional<std::uint16_t> xa) {
    // The identifier is padded so that the record length stays even: the three-byte "A;1" gives 33
    // + 3 = 36 bytes, or 50 with the 14-byte XA field, and the one-byte "\0" gives 34.
    const std::size_t name = identifier.size();
    const std::size_t padding = name % 2 == 0 ? 1 : 0;
    std::vector<std::uint8_t> record(33 + name + padding + (xa ? 14 : 0));
    record[0] = static_cast<std::uint8_t>(record.size());
    PutBoth32(record, 2, lba);
    PutBoth32(record, 10, size);
    // A fixed recording date, so the same items always give the same bytes.
    const std::uint8_t date[7] = {126, 12, 14, 12, 0, 0, 0};
    std::copy(std::begin(date), std::end(date), record.begin() + 18);
    // Flag 2 marks a directory; file records carry no flags.
    record[25] = folder ? 2 : 0;
    PutBoth16(record, 28, 1);
    record[32] = static_cast<std::uint8_t>(name);
    std::copy(identifier.begin(), identifier.end(), record.begin() + 33);
    // The XA field follows the padded identifier; only its big-endian attribute word and the XA
    // signature are set, and the rest stays zero.
    if (xa) {
        const std::size_t at = 33 + name + padding;
        record[at + 4] = static_cast<std::uint8_t>(*xa >> 8);
        record[at + 5] = static_cast<std::uint8_t>(*xa);
        record[at + 6] = 'X';
        record[at + 7] = 'A';
    }
    return record;
}

std::vector<std::uint8_t> PrimaryVolumeBytes(std::uint32_t rootLba, std::uint32_t rootSize,
                                             std::uint32_t sectors) {
    std::vector<std::uint8_t> pvd(SectorBytes);
    pvd[0] = 1;
    std::copy_n("CD001", 5, pvd.begin() + 1);
    pvd[6] = 1;
    // Blanks the system and volume identifier fields (bytes 8 to 71) before writing into them,
    // since those fields are space padded.
    std::fill(pvd.begin() + 8, pvd.begin() + 72, ' ');
    std::copy_n("PLAYSTATION", 11, pvd.begin() + 8);
    std::copy_n("KELPO_TEST", 10, pvd.begin() + 40);
    // Volume space size in sectors, then set size, sequence number and the 2048-byte logical block
    // size, each in both byte orders.
    PutBoth32(pvd, 80, sectors);
    PutBoth16(pvd, 120, 1);
    PutBoth16(pvd, 124, 1);
    PutBoth16(pvd, 128, SectorBytes);
    const std::vector<std::uint8_t> root =
        DirectoryRecordBytes(std::string_view("\0", 1), rootLba, rootSize, true, std::nullopt);
    // The root's record sits at byte 156 in its 34-byte form without XA.
    std::copy(root.begin(), root.end(), pvd.begin() + 156);
    pvd[881] = 1;
    return pvd;
}

std::vector<std::uint8_t> TerminatorBytes() {
    std::vector<std::uint8_t> end(SectorBytes);
    // Type 255 marks the end of the volume descriptor set.
    end[0] = 255;
    std::copy_n("CD001", 5, end.begin() + 1);
    end[6] = 1;
    return end;
}

void TIsoBuilder::AddFolder(const std::string& path) {
    Items.push_back({path, true, {}, 0, XaFolder});
}

void TIsoBuilder::AddFile(const std::string& path, std::vector<std::uint8_t> bytes,
                          std::uint16_t xa) {
    const auto size = static_cast<std::uint32_t>(bytes.size());
    Items.push_back({path, false, std::move(bytes), size, xa});
}

// A hole has a size but no bytes: it gets an extent and a record, but Build stores no sector for
// it, so its contents read as zeros.
void TIsoBuilder::AddHole(const std::string& path, std::uint32_t size) {
    Items.push_back({path, false, {}, size, XaFile});
}

TIsoImage TIsoBuilder::Build(std::uint32_t minimumSectors) const {
    // Folders in the disc's order: the root, then each folder's subfolders depth first.
    struct TFolder {
        std::string Path;
        std::vector<std::size_t> Files;   // item indices
        std::vector<std::string> Folders; // paths
        std::uint32_t Lba = 0;
        std::uint32_t Size = 0;
        std::vector<std::vector<std::uint8_t>> Records;
    };
    std::map<std::string, TFolder> folders;
    folders[""].Path = "";
    for (std::size_t index = 0; index < Items.size(); ++index) {
        const TItem& item = Items[index];
        // A parent folder must be added before its contents, or at throws std::out_of_range; the
        // root always exists.
        TFolder& parent = folders.at(ParentOf(item.Path));
        if (item.Folder) {
            parent.Folders.push_back(item.Path);
            folders[item.Path].Path = item.Path;
        } else {
            parent.Files.push_back(index);
        }
    }
    TIsoImage image;
    std::vector<std::string> order;
    // Depth-first walk: order receives the folders, and image.Order receives every item except the
    // root, with each folder's files listed before its subfolders.
    const auto visit = [&](const auto& self, const std::string& path) -> void {
        order.push_back(path);
        const TFolder& folder = folders.at(path);
        for (const std::size_t file : folder.Files)
            image.Order.push_back(Items[file].Path);
        for (const std::string& sub : folder.Folders) {
            image.Order.push_back(sub);
            self(self, sub);
        }
    };
    visit(visit, "");

    // A folder's size follows from its records alone; records never cross a sector.
    const auto recordsOf = [&](const TFolder& folder, auto&& place) {
        std::vector<std::vector<std::uint8_t>> records;
        records.push_back(DirectoryRecordBytes(std::string_view("\0", 1), folder.Lba, folder.Size,
                                               true, XaFolder));
        // The root's ".." refers to the root itself.
        const TFolder& parent = folders.at(folder.Path.empty() ? "" : ParentOf(folder.Path));
        records.push_back(DirectoryRecordBytes(std::string_view("\1", 1), parent.Lba, parent.Size,
                                               true, XaFolder));
        // Records in the order added: files and folders as they came.
        for (const TItem& item : Items) {
            if (item.Path == folder.Path || ParentOf(item.Path) != folder.Path) continue;
            const TPlaced placed = place(item);
            const std::string id = item.Folder ? LastName(item.Path) : LastName(item.Path) + ";1";
            records.push_back(
                DirectoryRecordBytes(id, placed.Lba, placed.Size, item.Folder, item.Xa));
        }
        return records;
    };
    // Uses the same packing as the writing pass: a record that would cross a sector boundary
    // starts the next sector. At least one sector is counted; e.g. records totalling 2046 bytes
    // fill one, and one more 50-byte record makes 4096.
    const auto sizeOf = [](const std::vector<std::vector<std::uint8_t>>& records) {
        std::uint32_t used = 0;
        std::uint32_t sectors = 1;
        for (const auto& record : records) {
            if (used + record.size() > SectorBytes) {
                ++sectors;
                used = 0;
            }
            used += static_cast<std::uint32_t>(record.size());
        }
        return sectors * SectorBytes;
    };
    const auto nothing = [](const TItem&) { return TPlaced{}; };
    // Folders get LBAs in depth-first order from 18 on, each taking its directory's sectors;
    // record sizes do not depend on extents, so these sizes stay valid once extents are filled in.
    std::uint32_t next = 18;
    for (const std::string& path : order) {
        TFolder& folder = folders.at(path);
        folder.Size = sizeOf(recordsOf(folder, nothing));
        folder.Lba = next;
        next += folder.Size / SectorBytes;
    }
    // Files follow all folders in image.Order, so a folder's files come before the files of its
    // subfolders; a file of size 0 takes no sector and shares the next LBA.
    for (const std::string& path : image.Order) {
        const auto item = std::find_if(Items.begin(), Items.end(),
                                       [&](const TItem& i) { return i.Path == path; });
        if (item->Folder) {
            image.Placed[path] = {folders.at(path).Lba, folders.at(path).Size, true, 0};
        } else {
            image.Placed[path] = {next, item->Size, false, 0};
            next += SectorsOf(item->Size);
        }
    }
    // minimumSectors can only lengthen the volume, leaving the added sectors empty.
    image.Sectors = std::max(next, minimumSectors);

    const TFolder& root = folders.at("");
    image.Data[16] = PrimaryVolumeBytes(root.Lba, root.Size, image.Sectors);
    image.Data[17] = TerminatorBytes();
    for (const std::string& path : order) {
        const TFolder& folder = folders.at(path);
        const auto records =
            recordsOf(folder, [&](const TItem& item) { return image.Placed.at(item.Path); });
        std::vector<std::uint8_t> bytes(folder.Size);
        std::size_t at = 0;
        std::size_t index = 0;
        for (const auto& record : records) {
            // Same rule as sizeOf, so the records fit exactly within folder.Size.
            if (at % SectorBytes + record.size() > SectorBytes)
                at += SectorBytes - at % SectorBytes;
            std::copy(record.begin(), record.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at));
            // The records after "." and ".." are the items of the folder in order.
            if (index >= 2) {
                std::size_t seen = 0;
                for (const TItem& item : Items) {
                    if (item.Path == folder.Path || ParentOf(item.Path) != folder.Path) continue;
                    if (seen++ == index - 2)
                        image.Placed[item.Path].RecordOffset =
                            static_cast<std::uint64_t>(folder.Lba) * SectorBytes + at;
                }
            }
            at += record.size();
            ++index;
        }
        // Splits the directory into per-sector buffers keyed by LBA.
        for (std::uint32_t s = 0; s < folder.Size / SectorBytes; ++s)
            image.Data[folder.Lba + s] = std::vector<std::uint8_t>(
                bytes.begin() + s * SectorBytes, bytes.begin() + (s + 1) * SectorBytes);
    }
    for (const TItem& item : Items) {
        // Holes and empty files get no stored sectors; the last sector of each file is
        // zero-padded.
        if (item.Folder || item.Bytes.empty()) continue;
        const std::uint32_t lba = image.Placed.at(item.Path).Lba;
        for (std::uint32_t s = 0; s < SectorsOf(item.Size); ++s) {
            std::vector<std::uint8_t> sector(SectorBytes);
            const std::size_t from = static_cast<std::size_t>(s) * SectorBytes;
            const std::size_t count = std::min<std::size_t>(SectorBytes, item.Bytes.size() - from);
            std::copy_n(item.Bytes.begin() + static_cast<std::ptrdiff_t>(from), count,
                        sector.begin());
            image.Data[lba + s] = std::move(sector);
        }
    }
    return image;
}

// Sectors that were never stored stay zero in the flat copy.
std::vector<std::uint8_t> TIsoImage::Flat() const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Sectors) * SectorBytes);
    for (const auto& [lba, sector] : Data)
        std::copy(sector.begin(), sector.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(lba) * SectorBytes);
    return bytes;
}

void TIsoImage::WriteIso(const std::string& path) const {
    const int handle = Create(path);
    for (const auto& [lba, sector] : Data)
        WriteAt(handle, static_cast<std::uint64_t>(lba) * SectorBytes, sector);
    // Extends the file to the full volume size so that gaps and trailing sectors read as zeros;
    // the handle is closed before a sizing failure throws.
    const int sized = ::ftruncate(handle, static_cast<off_t>(Sectors) * SectorBytes);
    ::close(handle);
    if (sized != 0) throw std::runtime_error("cannot size " + path);
}

// Writes only stored sectors, turning those whose LBA is listed in form2 into form 2 sectors;
// sectors never stored stay all zero, with no sync or header.
void TIsoImage::WriteRaw(const std::string& path, const std::vector<std::uint32_t>& form2) const {
    const int handle = Create(path);
    for (const auto& [lba, sector] : Data) {
        const bool second = std::find(form2.begin(), form2.end(), lba) != form2.end();
        WriteAt(handle, static_cast<std::uint64_t>(lba) * 2352,
                second ? RawForm2Sector(lba, sector) : RawSector(lba, sector));
    }
    const int sized = ::ftruncate(handle, static_cast<off_t>(Sectors) * 2352);
    ::close(handle);
    if (sized != 0) throw std::runtime_error("cannot size " + path);
}

std::vector<std::uint8_t> RawSector(std::uint32_t lba, std::span<const std::uint8_t> data,
                                    int mode) {
    std::vector<std::uint8_t> sector(2352);
    // Sync pattern: bytes 0 and 11 stay zero, with ten bytes of 0xFF between them.
    std::fill(sector.begin() + 1, sector.begin() + 11, 0xFF);
    // The header address adds 150 frames: LBA 16 gives 166 frames, that is minute 0, second 2,
    // frame 16, stored in BCD as 00 02 16.
    const std::uint32_t frames = lba + 150;
    sector[12] = Bcd(frames / 4500);
    sector[13] = Bcd(frames / 75 % 60);
    sector[14] = Bcd(frames % 75);
    sector[15] = static_cast<std::uint8_t>(mode);
    // Mode 2 puts an 8-byte subheader (two copies, with the same submode byte) before user data at
    // 24, while mode 1 data starts at 16; at most 2048 data bytes are copied.
    const std::size_t at = mode == 2 ? 24 : 16;
    if (mode == 2) sector[18] = sector[22] = 0x08;
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), SectorBytes),
                sector.begin() + static_cast<std::ptrdiff_t>(at));
    return sector;
}

std::vector<std::uint8_t> RawForm2Sector(std::uint32_t lba, std::span<const std::uint8_t> data) {
    // Starts from an empty mode 2 sector, then changes both submode copies and copies up to 2324
    // user bytes, the form 2 payload size.
    std::vector<std::uint8_t> sector = RawSector(lba, {}, 2);
    sector[18] = sector[22] = 0x24;
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 2324), sector.begin() + 24);
    return sector;
}

std::vector<std::uint8_t> WrapIsoAsRaw(std::span<const std::uint8_t> iso, int mode,
                                       const std::vector<std::uint32_t>& form2) {
    std::vector<std::uint8_t> raw;
    // A trailing partial sector of the input is dropped, and each 2048-byte sector becomes 2352
    // bytes.
    const auto sectors = static_cast<std::uint32_t>(iso.size() / SectorBytes);
    raw.reserve(static_cast<std::size_t>(sectors) * 2352);
    for (std::uint32_t lba = 0; lba < sectors; ++lba) {
        const auto data = iso.subspan(static_cast<std::size_t>(lba) * SectorBytes, SectorBytes);
        const bool second = std::find(form2.begin(), form2.end(), lba) != form2.end();
        const std::vector<std::uint8_t> sector =
            second ? RawForm2Sector(lba, data) : RawSector(lba, data, mode);
        raw.insert(raw.end(), sector.begin(), sector.end());
    }
    return raw;
}

} // namespace kelpo::testing
