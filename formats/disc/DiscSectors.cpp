/*
 * Opens a disc image and reads the sectors of its data track one at a time with pread. Open clears
 * all state, asks DetectDiscForm for the form and picks a path for it. A CUE sheet is parsed, and
 * the first track of its first file gives the track file, the byte offset and the end. Every path
 * ends in OpenTrackFile, which sets the descriptor, DataFile, Offset, SectorSize and SectorCount.
 * Read uses these fields without changing them, so it gives sectors only after Open succeeds; a
 * failed Open leaves Count at 0 and no handle.
 */
#include "formats/disc/DiscSectors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "base/runtime/FileIO.h"
#include "formats/disc/CueSheet.h"

namespace kelpo {

namespace {

// ASCII only and independent of the locale, so names fold the same way on every system.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Matches ".cue" in any case; a name shorter than four characters never matches.
bool EndsWithCue(const std::string& name) {
    return name.size() >= 4 &&
           SameNameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".cue");
}

// stat follows symbolic links, so a link to a regular file counts; a missing path gives false.
bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The track file a sheet names, looked for as written (relative to the sheet's folder),
// then by its last name alone in that folder, then by that name in any case: sheets made
// on other systems write other folders and cases. "" when none is there.
std::string FindTrackFile(const std::string& sheetName, const std::string& written) {
    std::string name = written;
    // Backslashes become slashes, so a name written as "CD\GAME.bin" resolves on this system.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path folder = std::filesystem::path(sheetName).parent_path();
    // An absolute name is used as it stands; otherwise it is taken from the sheet's folder, e.g.
    // sheet "discs/GAME.cue" naming "GAME.bin" gives "discs/GAME.bin".
    const std::filesystem::path asWritten =
        name.front() == '/' ? std::filesystem::path(name) : folder / name;
    if (IsRegularFile(asWritten.string())) return asWritten.string();
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept; a name
    // ending in '/' leaves nothing and is not found.
    const std::string last = name.substr(name.rfind('/') + 1);
    if (last.empty()) return "";
    const std::filesystem::path alone = folder / last;
    if (IsRegularFile(alone.string())) return alone.string();
    std::error_code error;
    // A sheet in the current folder has an empty parent path, which is searched as ".".
    const std::filesystem::path searched = folder.empty() ? std::filesystem::path(".") : folder;
    // The error_code form ends the loop on an unreadable folder instead of throwing.
    for (std::filesystem::directory_iterator entry(searched, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string found = entry->path().filename().string();
        // When several entries differ only in case, the first one the iteration gives wins, and
        // that order is unspecified.
        if (SameNameIgnoringCase(found, last) && IsRegularFile(entry->path().string()))
            return entry->path().string();
    }
    return "";
}

} // namespace

TDiscSectors::~TDiscSectors() {
    if (Handle >= 0) ::close(Handle);
}

std::string TDiscSectors::Open(const std::string& name) {
    // Everything is reset before detection, so a failed Open never leaves an earlier image
    // readable.
    if (Handle >= 0) ::close(Handle);
    Handle = -1;
    ImageForm = TDiscForm::None;
    SectorCount = 0;
    SheetNotes.clear();

    const TDiscForm form = DetectDiscForm(name);
    std::string failure;
    switch (form) {
    case TDiscForm::None:
        // For a path that is not a regular file, MeasureFile is called only for its EInOutError,
        // whose text says why the path cannot be used; if it does not throw, the checks below
        // still run.
        if (!IsRegularFile(name)) {
            try {
                MeasureFile(name);
            } catch (const EInOutError& error) {
                return name + ": " + error.what();
            }
        }
        // A sheet that does not parse is no sheet to the content test; by its name it
        // is one, and says where it breaks.
        if (EndsWithCue(name)) {
            TReadOnlyFile file;
            // One byte past MaxCueSheetBytes is read, so a file over the limit gives ParseCueSheet
            // text longer than the limit.
            std::string text(MaxCueSheetBytes + 1, '\0');
            // A sheet that cannot be opened is parsed as empty text.
            text.resize(file.Open(name) ? file.Read(text.data(), text.size()) : 0);
            TCueSheet sheet;
            if (const std::string broken = ParseCueSheet(text, sheet); !broken.empty())
                return name + " " + broken;
        }
        // A sheet that parses but was not detected as one also ends here.
        return name + " is neither a CUE sheet nor an image of 2352- or 2048-byte sectors";
    case TDiscForm::CueSheet:
        failure = OpenCueSheet(name);
        break;
    case TDiscForm::RawSectors:
        failure = OpenTrackFile(name, 0, RawSectorBytes, UINT64_MAX);
        break;
    case TDiscForm::CookedSectors:
        failure = OpenTrackFile(name, 0, SectorUserBytes, UINT64_MAX);
        break;
    }
    // OpenTrackFile sets Handle before its later checks, so a failure after the open still leaves
    // a descriptor to close here.
    if (!failure.empty()) {
        if (Handle >= 0) ::close(Handle);
        Handle = -1;
        SectorCount = 0;
        return failure;
    }
    // The form is recorded only on success; Form() stays None after any failure.
    ImageForm = form;
    return "";
}

std::string TDiscSectors::OpenCueSheet(const std::string& name) {
    TReadOnlyFile file;
    if (!file.Open(name)) return name + ": cannot be read";
    std::string text(MaxCueSheetBytes + 1, '\0');
    text.resize(file.Read(text.data(), text.size()));
    TCueSheet sheet;
    if (const std::string failure = ParseCueSheet(text, sheet); !failure.empty())
        return name + " " + failure;

    // The first track holds the file system; audio tracks after it are not read.
    const TCueFile& first = sheet.Files.front();
    if (first.Tracks.empty())
        return name + " line " + std::to_string(first.Line) + ": the file holds no track";
    const TCueTrack& track = first.Tracks.front();
    const std::string where = name + " line " + std::to_string(track.Line) + ": ";
    // TrackSectorSize gives 0 for modes with no supported size; audio is tested first so that it
    // gets its own message.
    const std::uint32_t sectorSize = TrackSectorSize(track.Mode);
    if (track.Mode == TTrackMode::Audio)
        return where + "track " + std::to_string(track.Number) +
               " is an audio track; the first track must hold the data";
    if (sectorSize == 0)
        return where + "track " + std::to_string(track.Number) + " is " + track.ModeText +
               ", which Kelpo cannot read";
    // The file type is compared in any case, so "binary" passes too.
    if (!SameNameIgnoringCase(first.Type, "BINARY"))
        return name + " line " + std::to_string(first.Line) + ": a data track in a " + first.Type +
               " file, which Kelpo cannot read";

    // Files other than the first are only looked for; a missing one becomes a note, not a failure.
    for (const TCueFile& other : sheet.Files) {
        if (&other == &first || !FindTrackFile(name, other.Name).empty()) continue;
        SheetNotes.push_back(name + " line " + std::to_string(other.Line) + ": \"" + other.Name +
                             "\" is not there; its tracks are not needed");
    }

    const std::string trackFile = FindTrackFile(name, first.Name);
    if (trackFile.empty())
        return name + " line " + std::to_string(first.Line) + ": \"" + first.Name +
               "\" is not there";
    // The data track ends where the next track in its file begins.
    std::uint64_t end = UINT64_MAX;
    // The end is counted in the data track's sector size, e.g. a second track starting at sector
    // 1000 of a 2,352-byte file ends the data at byte 2,352,000.
    if (first.Tracks.size() > 1)
        end = static_cast<std::uint64_t>(first.Tracks[1].FirstIndex) * sectorSize;
    // Sector 0 is INDEX 01, so a pregap is skipped, e.g. INDEX 01 at sector 150 of 2,352 bytes
    // gives offset 352,800.
    const std::uint64_t offset = static_cast<std::uint64_t>(track.Index01) * sectorSize;
    if (end < offset)
        return where + "the next track begins before INDEX 01 of track " +
               std::to_string(track.Number);
    return OpenTrackFile(trackFile, offset, sectorSize, end);
}

std::string TDiscSectors::OpenTrackFile(const std::string& name, std::uint64_t offset,
                                        std::uint32_t sectorSize, std::uint64_t end) {
    // An open that a signal interrupts is tried again; O_CLOEXEC keeps the descriptor out of child
    // processes.
    do {
        Handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (Handle < 0 && errno == EINTR);
    if (Handle < 0)
        return name + ": " + InOutErrorText(InOutErrorCode(errno, TFileAction::ReadingOpen));
    struct stat status {};
    // fstat checks the descriptor itself, so the size and type belong to the file that is read,
    // not to whatever the name points at later.
    if (::fstat(Handle, &status) != 0 || !S_ISREG(status.st_mode))
        return name + ": " + InOutErrorText(IoAccessDenied);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // An offset equal to the size is allowed and gives zero sectors.
    if (offset > size)
        return name + ": the data track begins at byte " + std::to_string(offset) +
               ", past the end of the file (" + std::to_string(size) + " bytes)";
    // The fields are set only after every check; callers close Handle on failure.
    DataFile = name;
    Offset = offset;
    SectorSize = sectorSize;
    // Both end and size are at least offset here, so the subtraction cannot wrap, and a partial
    // last sector is dropped, e.g. 2,352,100 bytes at offset 0 in 2,352-byte sectors gives 1000.
    SectorCount = static_cast<std::uint32_t>(
        std::min<std::uint64_t>((std::min(end, size) - offset) / sectorSize, UINT32_MAX));
    return "";
}

std::string TDiscSectors::Read(std::uint32_t lba, TSector& sector) const {
    if (Handle < 0) return "no image is open";
    if (lba >= SectorCount)
        return "sector " + std::to_string(lba) + " lies past the end of the image (" +
               std::to_string(SectorCount) + " sectors)";
    // For example, lba 16 with 2,352-byte sectors at offset 0 starts at byte 37,632.
    const std::uint64_t at = Offset + static_cast<std::uint64_t>(lba) * SectorSize;
    std::size_t done = 0;
    // Short reads are continued and interrupted reads are retried; end of file (0) or an error
    // fails the sector.
    while (done < SectorSize) {
        const ssize_t got = ::pread(Handle, sector.Bytes.data() + done, SectorSize - done,
                                    static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            return "sector " + std::to_string(lba) + " cannot be read (byte " + std::to_string(at) +
                   " of " + DataFile + ")";
        done += static_cast<std::size_t>(got);
    }
    // A cooked sector fills only the first 2,048 bytes of Bytes; the rest keeps what the buffer
    // held.
    if (SectorSize == SectorUserBytes) {
        sector.Layout = TSectorLayout::Cooked;
        return "";
    }
    if (!HasSectorSync(sector.Bytes))
        return "sector " + std::to_string(lba) + " has no sync pattern (byte " +
               std::to_string(at) + " of " + DataFile + ")";
    // The mode byte follows the 12-byte sync and the 3-byte address; a Form 2 sector is still
    // given the Mode2 layout.
    const std::uint8_t mode = sector.Bytes[15];
    if (mode != 1 && mode != 2)
        return "sector " + std::to_string(lba) + " is of mode " + std::to_string(mode) + " (byte " +
               std::to_string(at) + " of " + DataFile + ")";
    sector.Layout = mode == 1 ? TSectorLayout::Mode1 : TSectorLayout::Mode2;
    return "";
}

} // namespace kelpo
