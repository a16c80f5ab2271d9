/*
 * Builds a disc's file list: ReadFileList scans the volume descriptors from sector 16 for the
 * primary one, then a TWalk lists the root directory depth first, one folder's sectors at a time.
 * Each folder's records are parsed into files and subfolders. Files are kept first, then each
 * subfolder is kept and walked at once, so its contents follow its entry and Parent can point at
 * it. The recursion shares its bounds: the folder bytes read, the path bytes kept, the folders
 * visited by sector, and a Stopped flag that, once set, unwinds every level without reading more.
 */
#include "formats/disc/DiscFileList.h"

#include <algorithm>
#include <unordered_map>

#include "formats/disc/DiscSectors.h"

namespace kelpo {

namespace {

// Volume descriptors are looked for from sector 16 on, up to the set's end.
constexpr std::uint32_t FirstDescriptor = 16;
// With 64 descriptors, sectors 16 through 79 are tried before the disc is given up.
constexpr std::uint32_t MaxDescriptors = 64;

// One parsed record with its checked name, and the sector and byte offset where it lay, kept only
// for messages.
struct TFound {
    TDirectoryRecord Record;
    std::string Name;
    std::uint32_t Sector = 0;
    std::uint32_t Byte = 0;
};

// Rounds up to whole 2,048-byte sectors: 2,048 bytes take 1 sector, 2,049 take 2, and 0 takes 0.
std::uint32_t SectorsOf(std::uint32_t size) {
    return size / 2048 + (size % 2048 != 0 ? 1 : 0);
}

class TWalk {
public:
    TWalk(const TDiscSectors& sectors, TDiscFileList& list) : Sectors(sectors), List(list) {}

    // The root's failure, or "".
    std::string Root(std::uint32_t lba, std::uint32_t size) {
        const std::string where = "the root directory (sector " + std::to_string(lba) + ", " +
                                  std::to_string(size) + " bytes)";
        if (const std::string problem = FolderProblem(lba, size); !problem.empty())
            return where + " " + problem;
        // The root is recorded as visited so that a subfolder pointing back at it is caught as a
        // loop.
        Visited.emplace(lba, "the root directory");
        std::string failure;
        // Only the root gets a failure pointer, so a bad sector there fails the disc; deeper
        // folders pass nullptr and only report.
        Folder(lba, size, "", -1, 0, &failure);
        if (!failure.empty()) return where + ": " + failure;
        // Problems beyond MaxProblems were only counted, and this one last line gives their
        // number, so Problems can hold MaxProblems plus one lines.
        if (Dropped > 0)
            List.Problems.push_back(std::to_string(Dropped) + " more problems are not shown");
        return "";
    }

private:
    // Keeps the first MaxProblems reports and counts the rest in Dropped.
    void Report(std::string text) {
        if (List.Problems.size() < MaxProblems)
            List.Problems.push_back(std::move(text));
        else
            ++Dropped;
    }

    // Why a folder of this extent cannot be read, or "".
    std::string FolderProblem(std::uint32_t lba, std::uint32_t size) const {
        if (size == 0) return "is empty (0 bytes)";
        if (size > MaxFolderBytes)
            return "claims " + std::to_string(size) + " bytes, more than a folder may hold (" +
                   std::to_string(MaxFolderBytes) + ")";
        // Widened to 64 bits so that lba plus sectors cannot wrap; e.g. lba 100 with 4,096 bytes
        // ends at 102, which must not exceed Count(), so the last sector read is 101.
        const std::uint64_t end = static_cast<std::uint64_t>(lba) + SectorsOf(size);
        if (end > Sectors.Count())
            return "lies past the end of the image (sectors " + std::to_string(lba) + " to " +
                   std::to_string(end - 1) + "; the image holds " +
                   std::to_string(Sectors.Count()) + ")";
        return "";
    }

    static std::string FolderName(const std::string& path) {
        return path.empty() ? "the root folder" : "folder /" + path;
    }

    // Lists the folder at lba: its files, then each subfolder's entry and contents. A root
    // sector that cannot be read is the disc's failure; anywhere else it is reported.
    void Folder(std::uint32_t lba, std::uint32_t size, const std::string& path, std::int32_t parent,
                int depth, std::string* failure) {
        // Counted on entry, root included, so the budget checked against MaxFoldersRead covers
        // every folder read.
        FoldersRead += size;
        std::vector<TFound> files;
        std::vector<TFound> folders;
        TSector sector;
        const std::uint32_t count = SectorsOf(size);
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::uint32_t at = lba + index;
            if (const std::string problem = Sectors.Read(at, sector); !problem.empty()) {
                if (failure) {
                    *failure = problem;
                    return;
                }
                Report("in " + FolderName(path) + ": " + problem +
                       "; the rest of the folder is skipped");
                break;
            }
            if (sector.Form2()) {
                const std::string problem = "sector " + std::to_string(at) + " is a Form 2 sector";
                if (failure) {
                    *failure = problem;
                    return;
                }
                Report("in " + FolderName(path) + ": " + problem +
                       "; the rest of the folder is skipped");
                break;
            }
            const std::span<const std::uint8_t> data =
                sector.UserData().first(std::min<std::uint32_t>(2048, size - index * 2048));
            std::size_t byte = 0;
            while (byte < data.size()) {
                // A length of 0 pads the rest of the sector; records after it are not read.
                if (data[byte] == 0) {
                    // Zeros to the sector's end are ordinary padding; any non-zero byte after them
                    // means records are passed over, so it is reported.
                    if (std::any_of(data.begin() + static_cast<std::ptrdiff_t>(byte), data.end(),
                                    [](std::uint8_t b) { return b != 0; }))
                        Report("in " + FolderName(path) + " (sector " + std::to_string(at) +
                               ", byte " + std::to_string(byte) +
                               "): a record of length 0 before more records; the rest of the "
                               "sector is skipped");
                    break;
                }
                TFound found;
                found.Sector = at;
                found.Byte = static_cast<std::uint32_t>(byte);
                // Written only for a problem: most records have none.
                const auto where = [&] {
                    return "in " + FolderName(path) + " (" + Place(found) + "): ";
                };
                if (const std::string problem =
                        ReadDirectoryRecord(data.subspan(byte), found.Record);
                    !problem.empty()) {
                    // A record that cannot be parsed leaves no length to step by, so the rest of
                    // this sector is given up; the next sector is still read.
                    Report(where() + problem + "; the rest of the sector is skipped");
                    break;
                }
                // The step is taken before the self and parent records are passed over, so that
                // skipping them still moves byte on.
                byte += found.Record.Length;
                // The folder's own record and its parent's record would otherwise list folders
                // inside themselves.
                if (found.Record.Self() || found.Record.Parent()) continue;
                std::string problem;
                // A name that DiscName refuses drops only that record; the loop goes on with the
                // next one.
                found.Name = DiscName(found.Record.Identifier, problem);
                if (!problem.empty()) {
                    Report(where() + problem + "; skipped");
                    continue;
                }
                (found.Record.Folder() ? folders : files).push_back(std::move(found));
            }
        }

        // All files are kept before any subfolder is walked, which puts each folder's files ahead
        // of its subfolders.
        for (const TFound& file : files) {
            TDiscEntry entry = Entry(file, path, parent, false);
            // A CD audio file names an audio track, which lies outside the data track.
            const std::uint64_t end = static_cast<std::uint64_t>(entry.Lba) + entry.Sectors();
            // The same bound as FolderProblem: e.g. Lba 500 with 3 sectors ends at 503 and needs
            // Count() of at least 503.
            if (!entry.Audio() && end > Sectors.Count()) {
                Report("/" + entry.Path + " (" + Place(file) +
                       ") lies past the end of the image (" + std::to_string(entry.Size) +
                       " bytes from sector " + std::to_string(entry.Lba) + "; the image holds " +
                       std::to_string(Sectors.Count()) + " sectors); skipped");
                continue;
            }
            if (!Keep(std::move(entry))) return;
        }
        for (const TFound& folder : folders) {
            TDiscEntry entry = Entry(folder, path, parent, true);
            const std::string shown = "folder /" + entry.Path + " (" + Place(folder) + ")";
            std::string problem = FolderProblem(entry.Lba, entry.Size);
            // The root is depth 0 and its subfolders depth 1, so a folder at depth MaxFolderDepth
            // + 1 is skipped without being read.
            if (problem.empty() && depth + 1 > MaxFolderDepth)
                problem = "lies deeper than " + std::to_string(MaxFolderDepth) + " folders";
            if (problem.empty()) {
                // Visited is keyed by first sector, so any folder whose extent starts where a
                // listed folder's does is skipped.
                const auto seen = Visited.find(entry.Lba);
                if (seen != Visited.end())
                    problem = "is " + seen->second + " again (sector " + std::to_string(entry.Lba) +
                              "), a loop";
            }
            // Checked only for a folder that would otherwise be read; crossing the budget stops
            // the whole walk, not just this folder.
            if (problem.empty() && FoldersRead + entry.Size > MaxFoldersRead) {
                Report(shown +
                       " and the folders after it are not read: the folders read so far "
                       "hold " +
                       std::to_string(FoldersRead) + " bytes");
                Stopped = true;
            }
            // Stopped may also have been set by Keep or by a deeper Folder call; every level
            // returns on it.
            if (Stopped) return;
            if (!problem.empty()) {
                Report(shown + " " + problem + "; skipped");
                continue;
            }
            // Marked before descending, so a child that names this folder is caught.
            Visited.emplace(entry.Lba, "/" + entry.Path);
            // Copied out because entry is moved into Keep below.
            const std::uint32_t lbaOf = entry.Lba;
            const std::uint32_t sizeOf = entry.Size;
            const std::string pathOf = entry.Path;
            if (!Keep(std::move(entry))) return;
            // The folder just kept is the last entry, so its index becomes the Parent of what it
            // holds; nullptr makes bad sectors below here reports rather than failures.
            Folder(lbaOf, sizeOf, pathOf, static_cast<std::int32_t>(List.Entries.size() - 1),
                   depth + 1, nullptr);
            if (Stopped) return;
        }
    }

    static std::string Place(const TFound& found) {
        return "sector " + std::to_string(found.Sector) + ", byte " + std::to_string(found.Byte);
    }

    static TDiscEntry Entry(const TFound& found, const std::string& path, std::int32_t parent,
                            bool folder) {
        TDiscEntry entry;
        // Root entries have no leading folder: "A.BIN" in the root, "DATA/A.BIN" below DATA.
        entry.Path = path.empty() ? found.Name : path + "/" + found.Name;
        entry.Lba = found.Record.Lba;
        entry.Size = found.Record.Size;
        entry.Folder = folder;
        entry.Xa = found.Record.Xa;
        entry.XaAttributes = found.Record.XaAttributes;
        entry.Parent = parent;
        return entry;
    }

    // Adds the entry unless the paths kept would grow past their bound, which ends the list.
    bool Keep(TDiscEntry entry) {
        // Added before the check, so the entry that crosses MaxPathBytes is itself left out.
        PathBytes += entry.Path.size();
        if (PathBytes > MaxPathBytes) {
            Report("the list ends after " + std::to_string(List.Entries.size()) +
                   " entries: their paths would take more than " + std::to_string(MaxPathBytes) +
                   " bytes");
            Stopped = true;
            return false;
        }
        List.Entries.push_back(std::move(entry));
        return true;
    }

    const TDiscSectors& Sectors;
    TDiscFileList& List;
    std::unordered_map<std::uint32_t, std::string> Visited;
    std::uint64_t FoldersRead = 0;
    std::uint64_t PathBytes = 0;
    std::size_t Dropped = 0;
    bool Stopped = false;
};

} // namespace

std::string ReadFileList(const TDiscSectors& sectors, TDiscFileList& list) {
    // Cleared first so that nothing from an earlier read is left in the list.
    list = {};
    TSector sector;
    for (std::uint32_t index = 0; index < MaxDescriptors; ++index) {
        const std::uint32_t lba = FirstDescriptor + index;
        const std::string where = "volume descriptor at sector " + std::to_string(lba) + ": ";
        if (const std::string problem = sectors.Read(lba, sector); !problem.empty())
            return where + problem;
        // Negative when the sector lacks the descriptor identifier; any type other than the two
        // checked here is passed over below.
        const int type = VolumeDescriptorType(sector.UserData());
        if (type < 0) return where + "no \"CD001\"";
        if (type == DescriptorSetEnd)
            return where + "the set of descriptors ends without a primary volume descriptor";
        if (type != PrimaryDescriptor) continue;
        if (const std::string problem = ReadPrimaryVolume(sector.UserData(), list.Volume);
            !problem.empty())
            return where + problem;
        TWalk walk(sectors, list);
        const std::string failure = walk.Root(list.Volume.RootLba, list.Volume.RootSize);
        // A root failure drops the volume and any entries or problems the walk had gathered.
        if (!failure.empty()) list = {};
        return failure;
    }
    return "no primary volume descriptor in sectors 16 to " +
           std::to_string(FirstDescriptor + MaxDescriptors - 1);
}

} // namespace kelpo
