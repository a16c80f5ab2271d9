#pragma once
// A CUE sheet read as text: the track files it names, in order, and the tracks each holds
// with where their INDEX 01 lies in the file. Only the commands that place tracks are
// kept; the descriptive ones (TITLE, PERFORMER, REM, ...) are passed over, and any other
// word refuses the sheet, which is how a text that is no sheet at all is told apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelpo {

// The track types Kelpo reads data from, and the rest by name.
enum class TTrackMode : std::uint8_t { Audio, Mode1Raw, Mode2Raw, Cooked, Other };

struct TCueTrack {
    unsigned Number = 0;
    TTrackMode Mode = TTrackMode::Other;
    std::string ModeText; // as the sheet writes it, e.g. "MODE2/2352"
    // Frames (sectors) from the start of its file to INDEX 01, and to its first index.
    std::uint32_t Index01 = 0;
    std::uint32_t FirstIndex = 0;
    unsigned Line = 0;
};

struct TCueFile {
    std::string Name; // as the sheet writes it, quotes removed
    std::string Type; // BINARY, MOTOROLA, WAVE, ...
    unsigned Line = 0;
    std::vector<TCueTrack> Tracks;
};

struct TCueSheet {
    std::vector<TCueFile> Files;
};

// The longest sheet read; real ones hold a few hundred bytes, 99 tracks about 8 KiB.
inline constexpr std::size_t MaxCueSheetBytes = 64 * 1024;

// Reads the text into sheet. Returns "" on success, or what is wrong and on which line
// ("line 3: INDEX before any TRACK"), leaving sheet empty. A sheet that names no track, or
// a track without INDEX 01, is refused.
std::string ParseCueSheet(std::string_view text, TCueSheet& sheet);

// The sector size a track of this mode has in its file: 2352, or 2048 for Cooked; 0 for
// modes Kelpo does not read.
std::uint32_t TrackSectorSize(TTrackMode mode);

} // namespace kelpo
