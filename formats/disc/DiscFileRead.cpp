/*
 * Reads a disc file's extent sector by sector through ReadSectors, which checks the entry with
 * ReadProblem, then hands each sector's part to a callback that can stop it early. Three readers
 * sit on it: one batches parts into pieces for a sink, one collects the whole contents into a
 * vector after checking ContentBytes against a limit, and one takes the start of a file as text.
 */
#include "formats/disc/DiscFileRead.h"

#include <algorithm>

#include "formats/disc/DiscFileList.h"
#include "formats/disc/DiscSectors.h"

namespace kelpo {

namespace {

// Pieces handed to a sink: a few dozen sectors at a time.
constexpr std::size_t PieceBytes = 64 * 1024;

// Reads the sectors of the entry until stop says enough, passing each sector's part on.
template <typename TTake>
std::string ReadSectors(const TDiscSectors& sectors, const TDiscEntry& entry, TDiscReading reading,
                        TTake&& take) {
    if (const std::string problem = ReadProblem(sectors, entry, reading); !problem.empty())
        return problem;
    // Whole Mode2Bytes sectors are given only for a Form 2 file being extracted; read as code,
    // ReadProblem has already refused it.
    const bool form2 = entry.Form2() && reading == TDiscReading::Extracted;
    std::uint32_t left = entry.Size;
    TSector sector;
    for (std::uint32_t index = 0; index < entry.Sectors(); ++index) {
        const std::uint32_t lba = entry.Lba + index;
        if (const std::string problem = sectors.Read(lba, sector); !problem.empty())
            return entry.Path + ": " + problem;
        // This path ignores left: every sector goes out whole, so the output is Sectors() times
        // the mode 2 bytes rather than Size.
        if (form2) {
            if (sector.Layout != TSectorLayout::Mode2)
                return entry.Path + ": sector " + std::to_string(lba) +
                       " is not a mode 2 sector, which a Form 2 file needs";
            if (!take(sector.Mode2Bytes())) return "";
            continue;
        }
        // In a Form 1 read every sector must be Form 1 too; one that is not ends the read with its
        // sector named.
        if (sector.Form2())
            return entry.Path + ": sector " + std::to_string(lba) +
                   " is a Form 2 sector in a file not marked Form 2";
        // The last sector gives only what is left: Size 5,000 yields 2,048, 2,048 and 904 bytes.
        const std::uint32_t part = std::min<std::uint32_t>(left, SectorUserBytes);
        left -= part;
        // A false from take ends the read as a success, with the rest unread.
        if (!take(sector.UserData().first(part))) return "";
    }
    return "";
}

} // namespace

std::uint64_t ContentBytes(const TDiscEntry& entry, TDiscReading reading) {
    // E.g. Size 4,096 is 2 sectors, giving 2 × Form2SectorBytes bytes when extracted.
    if (entry.Form2() && reading == TDiscReading::Extracted)
        return static_cast<std::uint64_t>(entry.Sectors()) * Form2SectorBytes;
    return entry.Size;
}

std::string ReadProblem(const TDiscSectors& sectors, const TDiscEntry& entry,
                        TDiscReading reading) {
    // Checked in this order, so a Form 2 file read as code is refused for its form before its
    // extent is looked at.
    if (entry.Folder) return entry.Path + " is a folder";
    if (entry.Audio()) return entry.Path + " is a CD audio track, which Kelpo does not read";
    if (entry.Form2()) {
        if (reading == TDiscReading::Code)
            return entry.Path + " is a Form 2 file (XA audio or video), not code";
        if (!sectors.Raw())
            return entry.Path + " is a Form 2 file, and the image holds only the 2048 user bytes "
                                "of each sector";
    }
    const std::uint64_t end = static_cast<std::uint64_t>(entry.Lba) + entry.Sectors();
    if (end > sectors.Count())
        return entry.Path + " lies past the end of the image (sectors " +
               std::to_string(entry.Lba) + " to " + std::to_string(end - 1) + "; the image holds " +
               std::to_string(sectors.Count()) + ")";
    return "";
}

std::string ReadDiscFile(const TDiscSectors& sectors, const TDiscEntry& entry, TDiscReading reading,
                         const TDiscSink& sink) {
    std::vector<std::uint8_t> piece;
    piece.reserve(PieceBytes);
    const std::string failure =
        ReadSectors(sectors, entry, reading, [&](std::span<const std::uint8_t> part) {
            // A piece is handed on before it would pass PieceBytes: 32 parts of 2,048 fill 65,536
            // bytes exactly, and the 33rd starts a new piece.
            if (piece.size() + part.size() > PieceBytes) {
                sink(piece);
                piece.clear();
            }
            piece.insert(piece.end(), part.begin(), part.end());
            return true;
        });
    // Only on success: after a failure the bytes still buffered are never passed to sink.
    if (failure.empty() && !piece.empty()) sink(piece);
    return failure;
}

std::string ReadDiscFile(const TDiscSectors& sectors, const TDiscEntry& entry, TDiscReading reading,
                         std::uint64_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (const std::string problem = ReadProblem(sectors, entry, reading); !problem.empty())
        return problem;
    const std::uint64_t size = ContentBytes(entry, reading);
    // Refused on the computed size before any sector is read.
    if (size > limit)
        return entry.Path + " holds " + std::to_string(size) + " bytes, more than " +
               std::to_string(limit);
    // The extent lies within the image, so this follows no claim beyond the image's size.
    bytes.reserve(static_cast<std::size_t>(size));
    const std::string failure =
        ReadSectors(sectors, entry, reading, [&](std::span<const std::uint8_t> part) {
            bytes.insert(bytes.end(), part.begin(), part.end());
            return true;
        });
    if (!failure.empty()) bytes = {};
    return failure;
}

std::string ReadDiscFileStart(const TDiscSectors& sectors, const TDiscEntry& entry,
                              std::size_t count, std::string& text) {
    text.clear();
    const std::string failure =
        ReadSectors(sectors, entry, TDiscReading::Code, [&](std::span<const std::uint8_t> part) {
            // count - text.size() cannot go below zero: once text reaches count the callback
            // returns false and is not called again; with count 0 the first sector is still read
            // and nothing taken.
            const std::size_t taken = std::min(part.size(), count - text.size());
            text.append(reinterpret_cast<const char*>(part.data()), taken);
            return text.size() < count;
        });
    if (!failure.empty()) text.clear();
    return failure;
}

} // namespace kelpo
