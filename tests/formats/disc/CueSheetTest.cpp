// CUE sheets as the tools that make disc images write them, and the ways a text fails to
// be one; each failure names its line.

#include <gtest/gtest.h>

#include "formats/disc/CueSheet.h"

namespace kelpo {
namespace {

// A sheet read, summed up: per file its name, then per track "number mode index01/first".
std::string Summary(const TCueSheet& sheet) {
    std::string text;
    // Files follow one another with nothing between "]" and the next "["; each track adds a
    // leading space, so two tracks in one file read " 1 ... 2 ...".
    for (const TCueFile& file : sheet.Files) {
        text += "[" + file.Name + " " + file.Type + "]";
        for (const TCueTrack& track : file.Tracks)
            text += " " + std::to_string(track.Number) + " " + track.ModeText + " " +
                    std::to_string(track.Index01) + "/" + std::to_string(track.FirstIndex);
    }
    return text;
}

// Every row must parse with an empty failure text. Mode text is kept exactly as written, so the
// lower-case row summarises as "mode2/2352".
TEST(CueSheetTest, SheetsAreRead) {
    // Times are mm:ss:ff at 75 frames a second: 00:02:00 gives 2 × 75 = 150, and 10:00:00 gives
    // 600 × 75 = 45000. A PREGAP line leaves Index01 unchanged. FirstIndex equals Index01 when the
    // track has no INDEX 00, and is 0 when an INDEX 00 at 00:00:00 comes first.
    const struct {
        const char* Name;
        const char* Text;
        const char* Summary;
    } rows[] = {
        {"one data track",
         "FILE \"GAME.BIN\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n",
         "[GAME.BIN BINARY] 1 MODE2/2352 0/0"},
        {"audio tracks in files of their own",
         "FILE \"Game (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
         "FILE \"Game (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n"
         "    INDEX 01 00:02:00\n",
         "[Game (Track 1).bin BINARY] 1 MODE2/2352 0/0[Game (Track 2).bin BINARY] 2 AUDIO 150/0"},
        {"tracks sharing one file",
         "FILE game.bin BINARY\nTRACK 1 MODE1/2352\nINDEX 1 00:00:00\nTRACK 2 AUDIO\n"
         "PREGAP 00:02:00\nINDEX 1 10:00:00\n",
         "[game.bin BINARY] 1 MODE1/2352 0/0 2 AUDIO 45000/45000"},
        {"lower case, byte order mark, CR LF, tabs, descriptive lines",
         "\xEF\xBB\xBFREM GENRE Game\r\nCATALOG 0000000000000\r\nTITLE \"A Game\"\r\n"
         "file \"a b.bin\" binary\r\n\ttrack 01 mode2/2352\r\n\t\tflags dcp\r\n"
         "\t\tindex 01 00:00:00\r\n\tPOSTGAP 00:02:00\r\n",
         "[a b.bin binary] 1 mode2/2352 0/0"},
        {"user data only and a type Kelpo does not read",
         "FILE x.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         "FILE y.bin BINARY\nTRACK 02 MODE2/2336\nINDEX 01 00:00:00\n",
         "[x.iso BINARY] 1 MODE1/2048 0/0[y.bin BINARY] 2 MODE2/2336 0/0"},
        {"the longest times",
         "FILE x BINARY\nTRACK 99 AUDIO\nINDEX 99 999:59:74\nINDEX 01 00:00:00\n",
         "[x BINARY] 99 AUDIO 0/0"},
    };
    for (const auto& row : rows) {
        TCueSheet sheet;
        // An empty return text means the sheet was read.
        EXPECT_EQ(ParseCueSheet(row.Text, sheet), "") << row.Name;
        EXPECT_EQ(Summary(sheet), row.Summary) << row.Name;
    }
    TCueSheet sheet;
    ASSERT_EQ(ParseCueSheet("FILE x BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n", sheet), "");
    // MODE2/2352 reads as TTrackMode::Mode2Raw. Line is the 1-based line of the TRACK command,
    // here 2.
    EXPECT_EQ(sheet.Files[0].Tracks[0].Mode, TTrackMode::Mode2Raw);
    EXPECT_EQ(sheet.Files[0].Tracks[0].Line, 2U);
}

// Each failure names the 1-based line where the problem shows. A missing INDEX 01 is reported at
// the TRACK line, not where the track ends. Failures about the sheet as a whole, such as no track
// or too much text, name no line.
TEST(CueSheetTest, BrokenSheetsSayWhatAndWhere) {
    const std::string track = "FILE x BINARY\nTRACK 01 MODE2/2352\n";
    // The NUL row is built with an explicit length of 20, since a plain literal would end at the
    // NUL. The 64 KiB row is refused for its size alone, even though its first three lines are a
    // valid track.
    const struct {
        std::string Text;
        std::string Failure;
    } rows[] = {
        {"TRACK 01 MODE2/2352\n", "line 1: TRACK before any FILE"},
        {"FILE x BINARY\nINDEX 01 00:00:00\n", "line 2: INDEX before any TRACK"},
        {track + "INDEX 01 00:00:00\nSPEED fast\n", "line 4: unknown command \"SPEED\""},
        {track + "INDEX 01 00:60:00\n", "line 3: the time is not mm:ss:ff"},
        {track + "INDEX 01 00:00:75\n", "line 3: the time is not mm:ss:ff"},
        {track + "INDEX 01 1:2\n", "line 3: the time is not mm:ss:ff"},
        {track + "INDEX 01 0x:00:00\n", "line 3: the time is not mm:ss:ff"},
        {track + "INDEX 100 00:00:00\n", "line 3: the index number is not 0 to 99"},
        {track + "INDEX 01 00:00:00\nINDEX 01 00:01:00\n", "line 4: a second INDEX 01"},
        {track + "INDEX 00 00:00:00\n", "line 2: the track has no INDEX 01"},
        {"FILE x BINARY\nTRACK 00 AUDIO\n", "line 2: the track number is not 1 to 99"},
        {"FILE x BINARY\nTRACK 100 AUDIO\n", "line 2: the track number is not 1 to 99"},
        {track + "INDEX 01 00:00:00\nTRACK 01 AUDIO\n", "line 4: track 1 does not follow track 1"},
        {"FILE \"x BINARY\n", "line 1: a quote is not closed"},
        {"FILE \"x\"\n", "line 1: FILE takes a name and a type"},
        {"FILE \"\" BINARY\n", "line 1: FILE names no file"},
        {"FILE x BINARY\nTRACK 01\n", "line 2: TRACK takes a number and a type"},
        {"FILE x BINARY\nPREGAP 2\n", "line 2: PREGAP takes a time mm:ss:ff"},
        {std::string("FILE x BINARY\nTR\0CK\n", 20), "line 2: holds a NUL byte"},
        {"REM only remarks\n\n", "the sheet names no track"},
        {"", "the sheet names no track"},
        {"FILE x BINARY\n", "the sheet names no track"},
        {"\x89PNG\r\n\x1A\n", "line 1: unknown command \"?PNG\""},
        {track + "INDEX 01 00:00:00\n" + std::string(64 * 1024, '\n'),
         "the sheet is longer than 64 KiB"},
    };
    for (const auto& row : rows) {
        TCueSheet sheet;
        // A leftover file is put in first, so each row also checks that a failure empties the
        // sheet instead of keeping earlier content.
        sheet.Files.push_back({"left over", "BINARY", 1, {}});
        EXPECT_EQ(ParseCueSheet(row.Text, sheet), row.Failure) << row.Text.substr(0, 80);
        EXPECT_TRUE(sheet.Files.empty()) << row.Text.substr(0, 80);
    }
}

TEST(CueSheetTest, ManyFilesAndTracksStopAtTheirLimits) {
    std::string text;
    for (int i = 1; i <= 99; ++i)
        text += "FILE \"t" + std::to_string(i) + ".bin\" BINARY\nTRACK " + std::to_string(i) +
                " AUDIO\nINDEX 01 00:00:00\n";
    TCueSheet sheet;
    ASSERT_EQ(ParseCueSheet(text, sheet), "");
    EXPECT_EQ(sheet.Files.size(), 99U);
    EXPECT_EQ(ParseCueSheet(text + "FILE more.bin BINARY\n", sheet),
              "line 298: more than 99 FILE lines");
}

} // namespace
} // namespace kelpo
