/*
 * Parses a CUE sheet one line at a time into its files and their tracks, refusing the whole sheet
 * on the first wrong line with a message that names the line. Words are split on blanks and double
 * quotes, commands are matched without regard to case, and times are converted to frames. Track
 * numbers must rise across the whole sheet. Once every line is read, each track must have an INDEX
 * 01 and at least one track must exist. Only then is the result filled.
 */
#include "formats/disc/CueSheet.h"

#include <array>
#include <optional>

namespace kelpo {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares ASCII letters without regard to case, so "track" matches "TRACK".
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// The words of one line: blank-separated, a word in double quotes may hold blanks.
struct TWords {
    std::vector<std::string_view> Items;
    bool OpenQuote = false;
};

// A quoted word becomes the text between its quotes, which may be empty or hold blanks: FILE "my
// game.bin" BINARY gives three words. A quote left open ends the split with OpenQuote set.
TWords SplitWords(std::string_view line) {
    TWords words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size()) break;
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                words.OpenQuote = true;
                return words;
            }
            words.Items.push_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        words.Items.push_back(line.substr(start, at - start));
    }
    return words;
}

// A decimal number of 1 to digits digits.
std::optional<unsigned> Number(std::string_view text, std::size_t digits) {
    // With digits 3, "007" gives 7, while "1000", "" and "1a" are refused.
    if (text.empty() || text.size() > digits) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// mm:ss:ff as frames (75 a second).
std::optional<std::uint32_t> Frames(std::string_view text) {
    const std::size_t first = text.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto minutes = Number(text.substr(0, first), 3);
    const auto seconds = Number(text.substr(first + 1, second - first - 1), 2);
    const auto frames = Number(text.substr(second + 1), 2);
    // Two colons are required, seconds below 60 and frames below 75: "01:02:03" gives (1 * 60 + 2)
    // * 75 + 3 = 4653; a third colon makes the frames part fail Number.
    if (!minutes || !seconds || !frames || *seconds >= 60 || *frames >= 75) return std::nullopt;
    return (*minutes * 60 + *seconds) * 75 + *frames;
}

TTrackMode ModeNamed(std::string_view text) {
    if (SameWord(text, "AUDIO")) return TTrackMode::Audio;
    if (SameWord(text, "MODE1/2352")) return TTrackMode::Mode1Raw;
    if (SameWord(text, "MODE2/2352")) return TTrackMode::Mode2Raw;
    // Only the user data of each sector: what a .iso holds.
    if (SameWord(text, "MODE1/2048") || SameWord(text, "MODE2/2048")) return TTrackMode::Cooked;
    return TTrackMode::Other;
}

// Commands that describe the disc and place nothing.
constexpr std::array<std::string_view, 9> Descriptive{
    "REM", "CATALOG", "CDTEXTFILE", "FLAGS", "ISRC", "TITLE", "PERFORMER", "SONGWRITER", "POSTGAP"};

std::string AtLine(unsigned line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

} // namespace

std::uint32_t TrackSectorSize(TTrackMode mode) {
    switch (mode) {
    case TTrackMode::Audio:
    case TTrackMode::Mode1Raw:
    case TTrackMode::Mode2Raw:
        return 2352;
    case TTrackMode::Cooked:
        return 2048;
    case TTrackMode::Other:
        break;
    }
    return 0;
}

std::string ParseCueSheet(std::string_view text, TCueSheet& result) {
    // Result is emptied first and filled only at the end, so every failure leaves it empty.
    result = {};
    TCueSheet sheet;
    if (text.size() > MaxCueSheetBytes) return "the sheet is longer than 64 KiB";
    // A UTF-8 byte order mark at the start is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    unsigned lineNumber = 0;
    unsigned lastTrack = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // When the last line has no newline, at passes the end and the loop stops; a final newline
        // adds no empty line.
        at = end + 1;
        ++lineNumber;
        // A CR before the LF is dropped, so CRLF sheets read the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos)
            return AtLine(lineNumber, "holds a NUL byte");

        const TWords words = SplitWords(line);
        if (words.OpenQuote) return AtLine(lineNumber, "a quote is not closed");
        if (words.Items.empty()) continue;
        const std::string_view command = words.Items[0];
        const std::size_t count = words.Items.size();

        if (SameWord(command, "FILE")) {
            if (count != 3) return AtLine(lineNumber, "FILE takes a name and a type");
            if (words.Items[1].empty()) return AtLine(lineNumber, "FILE names no file");
            // At most 99 FILE lines are taken.
            if (sheet.Files.size() >= 99) return AtLine(lineNumber, "more than 99 FILE lines");
            sheet.Files.push_back(
                {std::string(words.Items[1]), std::string(words.Items[2]), lineNumber, {}});
        } else if (SameWord(command, "TRACK")) {
            if (sheet.Files.empty()) return AtLine(lineNumber, "TRACK before any FILE");
            if (count != 3) return AtLine(lineNumber, "TRACK takes a number and a type");
            const auto number = Number(words.Items[1], 2);
            if (!number || *number == 0)
                return AtLine(lineNumber, "the track number is not 1 to 99");
            // Numbers must rise across all files, not only within one: 01 then 03 passes, 02 after
            // 02 is refused.
            if (*number <= lastTrack)
                return AtLine(lineNumber, "track " + std::to_string(*number) +
                                              " does not follow track " +
                                              std::to_string(lastTrack));
            TCueFile& file = sheet.Files.back();
            lastTrack = *number;
            TCueTrack track;
            track.Number = *number;
            track.Mode = ModeNamed(words.Items[2]);
            track.ModeText = std::string(words.Items[2]);
            // UINT32_MAX marks "no INDEX 01 yet" and lets the first index of any number become
            // FirstIndex.
            track.Index01 = UINT32_MAX;
            track.FirstIndex = UINT32_MAX;
            track.Line = lineNumber;
            file.Tracks.push_back(track);
        } else if (SameWord(command, "INDEX")) {
            if (sheet.Files.empty() || sheet.Files.back().Tracks.empty())
                return AtLine(lineNumber, "INDEX before any TRACK");
            if (count != 3) return AtLine(lineNumber, "INDEX takes a number and a time");
            const auto number = Number(words.Items[1], 2);
            const auto frames = Frames(words.Items[2]);
            if (!number) return AtLine(lineNumber, "the index number is not 0 to 99");
            if (!frames) return AtLine(lineNumber, "the time is not mm:ss:ff");
            TCueTrack& track = sheet.Files.back().Tracks.back();
            // INDEX 01 is stored once; any other index number only counts toward FirstIndex.
            if (*number == 1) {
                if (track.Index01 != UINT32_MAX) return AtLine(lineNumber, "a second INDEX 01");
                track.Index01 = *frames;
            }
            // FirstIndex keeps the earliest index time: INDEX 00 00:00:00 then INDEX 01 00:02:00
            // give FirstIndex 0 and Index01 150.
            if (*frames < track.FirstIndex) track.FirstIndex = *frames;
        } else if (SameWord(command, "PREGAP")) {
            // A gap the image does not hold: it moves nothing within the files.
            if (count != 2 || !Frames(words.Items[1]))
                return AtLine(lineNumber, "PREGAP takes a time mm:ss:ff");
        } else {
            bool known = false;
            for (const std::string_view word : Descriptive)
                known = known || SameWord(command, word);
            if (!known) {
                // A word of bounded length in the message: the line may be anything.
                const std::string_view shown = command.substr(0, 32);
                std::string printable;
                for (const char c : shown)
                    printable += (c >= 0x20 && c < 0x7F) ? c : '?';
                return AtLine(lineNumber, "unknown command \"" + printable + "\"");
            }
        }
    }
    // A FILE without tracks passes, provided some other file has a track.
    bool anyTrack = false;
    for (const TCueFile& file : sheet.Files) {
        for (const TCueTrack& track : file.Tracks) {
            if (track.Index01 == UINT32_MAX) return AtLine(track.Line, "the track has no INDEX 01");
            anyTrack = true;
        }
    }
    if (!anyTrack) return "the sheet names no track";
    result = std::move(sheet);
    return "";
}

} // namespace kelpo
