// Arbitrary text read as a CUE sheet, then opened as a disc from a folder that holds a
// small raw image named T.BIN, which seeded sheets name.
//
// Invariants: a sheet read names at least one track, at most 99 files, track numbers that
// rise within 1 to 99, each with INDEX 01 at or after its first index; a refused one says
// on which line, or why it has none, and holds nothing. A disc opened from it says
// "Cant read disc image: " or was a sheet whose first track holds data; a text under 64 KiB
// whose sheet is read is told to be a CUE sheet by content.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "formats/disc/CueSheet.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscDetect.h"
#include "fuzz/FuzzFiles.h"
#include "support/IsoBuilder.h"
#include "support/TempFiles.h"

using namespace kelpo;

namespace {

// A folder of this process with T.BIN in it, removed at exit.
const std::string& Folder() {
    static const std::string folder = [] {
        static testing::TTempDir dir;
        testing::TIsoBuilder builder;
        builder.AddFile("SYSTEM.CNF", {'B', 'O', 'O', 'T', '=', 'c', 'd', 'r', 'o', 'm', ':', 'X'});
        builder.AddFolder("DATA");
        builder.AddFile("DATA/X", {1, 2, 3});
        dir.Write("T.BIN", testing::WrapIsoAsRaw(builder.Build().Flat(), 2));
        return dir.Path().string();
    }();
    return folder;
}

void CheckSheet(std::string_view text, const TCueSheet& sheet, const std::string& failure) {
    if (!failure.empty()) {
        if (!sheet.Files.empty()) fuzz::Violated("a refused sheet that holds files");
        if (failure.rfind("line ", 0) != 0 && failure.rfind("the sheet ", 0) != 0)
            fuzz::Violated("a refusal that says neither line nor sheet");
        return;
    }
    if (sheet.Files.empty() || sheet.Files.size() > 99)
        fuzz::Violated("a sheet of no or too many files");
    unsigned last = 0;
    bool track = false;
    for (const TCueFile& file : sheet.Files) {
        if (file.Name.empty()) fuzz::Violated("a file without a name");
        for (const TCueTrack& entry : file.Tracks) {
            if (entry.Number <= last || entry.Number > 99)
                fuzz::Violated("track numbers that do not rise");
            if (entry.FirstIndex > entry.Index01) fuzz::Violated("INDEX 01 before the first index");
            if ((TrackSectorSize(entry.Mode) != 0) != (entry.Mode != TTrackMode::Other))
                fuzz::Violated("a sector size for a mode not read");
            last = entry.Number;
            track = true;
        }
    }
    if (!track) fuzz::Violated("a sheet without a track");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (text.size() <= MaxCueSheetBytes &&
        DiscFormOf({bytes, text.size()}, text.size()) != TDiscForm::CueSheet)
        fuzz::Violated("a sheet not told by its content");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TCueSheet sheet;
    const std::string failure = ParseCueSheet(text, sheet);
    CheckSheet(text, sheet, failure);

    const std::string name = Folder() + "/x.cue";
    testing::TTempDir::Overwrite(name, {data, data + size});
    TDisc disc;
    const std::string opened = disc.Open(name);
    if (!opened.empty()) {
        if (opened.rfind(DiscFailureLead, 0) != 0) fuzz::Violated("a failure without its lead");
        if (!disc.Entries().empty()) fuzz::Violated("a failed disc that lists something");
    } else {
        if (!failure.empty()) fuzz::Violated("a disc from a sheet that was refused");
        const TTrackMode mode = sheet.Files.front().Tracks.front().Mode;
        if (mode == TTrackMode::Audio || mode == TTrackMode::Other)
            fuzz::Violated("a disc whose first track holds no data");
    }
    return 0;
}
