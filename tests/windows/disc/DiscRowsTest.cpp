// The Disc window's rules without its widgets: the attribute column, how Open treats each
// kind of entry, and what Find Loads hands the references list.

#include <gtest/gtest.h>

#include "formats/disc/Disc.h"
#include "support/IsoBuilder.h"
#include "support/TempFiles.h"
#include "windows/disc/model/DiscRows.h"

namespace kelpo {
namespace {

TDiscEntry Entry(bool folder, bool xa, std::uint16_t attributes) {
    TDiscEntry entry;
    entry.Path = "DATA/A.BIN";
    entry.Folder = folder;
    entry.Xa = xa;
    entry.XaAttributes = attributes;
    return entry;
}

TEST(DiscRows, AttributesInWordsAndAsOnDisc) {
    const struct {
        TDiscEntry Entry;
        const char* Text;
    } cases[] = {
        {Entry(false, true, 0x0911), "Form 1 (0911)"},
        {Entry(false, true, 0x1511), "Form 2 (1511)"},
        {Entry(false, true, 0x3511), "Form 2 interleaved (3511)"},
        {Entry(false, true, 0x4111), "CD audio (4111)"},
        {Entry(true, true, 0x8D55), "folder (8D55)"},
        {Entry(false, false, 0), "-"},
        {Entry(true, false, 0), "-"},
        // Bits a file should not have are shown as they are.
        {Entry(false, true, 0x8000), "folder (8000)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XaAttributeText(c.Entry), c.Text) << c.Entry.XaAttributes;
}

TEST(DiscRows, CaptionsAndSummaries) {
    EXPECT_EQ(DiscWindowCaption("/games/x/GAME.cue"), "Disc - GAME.cue");
    EXPECT_EQ(DiscWindowCaption("game.iso"), "Disc - game.iso");
    EXPECT_EQ(LoadsSummary(0, "MAIN.EXE", "A.BIN"), "Nothing in MAIN.EXE refers to A.BIN.");
    EXPECT_EQ(LoadsSummary(1, "MAIN.EXE", "A.BIN"), "1 place in MAIN.EXE refers to A.BIN.");
    EXPECT_EQ(LoadsSummary(12, "MAIN.EXE", "A.BIN"), "12 places in MAIN.EXE refer to A.BIN.");
}

// One line per address, whatever kinds found it there, in address order.
TEST(DiscRows, LoadLinesAreOnePerAddress) {
    const std::vector<TLoadPlace> places{{0x80010000, TLoadKind::LbaPair},
                                         {0x80010000, TLoadKind::LbaWord},
                                         {0x80010004, TLoadKind::NamePair},
                                         {0x80010100, TLoadKind::NameText}};
    const std::vector<TReference> lines = LoadLines(places);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].From, 0x80010000u);
    EXPECT_EQ(lines[1].From, 0x80010004u);
    EXPECT_EQ(lines[2].From, 0x80010100u);
    EXPECT_TRUE(LoadLines({}).empty());
}

// A PS-X EXE opens as one, any other file asks, and what cannot be code is refused.
TEST(DiscRows, OpenTreatsEachEntryByWhatItHolds) {
    testing::TTempDir dir;
    testing::TIsoBuilder builder;
    builder.AddFile("MAIN.EXE", testing::MakePsxExe(0x80010000, 8, testing::Counting(8)));
    builder.AddFile("PS-X.BIN", {'P', 'S', '-', 'X', ' ', 'E', 'X'}); // too short to be one
    builder.AddFile("EMPTY.BIN", {});
    builder.AddFolder("DATA");
    builder.AddFile("DATA/OVL.BIN", testing::Counting(100));
    builder.AddFile("DATA/MOVIE.STR", testing::Counting(2048), testing::XaForm2File);
    const testing::TIsoImage image = builder.Build();
    const std::uint32_t movie = image.Placed.at("DATA/MOVIE.STR").Lba;
    image.WriteRaw((dir.Path() / "game.bin").string(), {movie});
    const std::string cue =
        dir.Write("game.cue", std::string("FILE \"game.bin\" BINARY\n TRACK 01 MODE2/2352\n"
                                          "  INDEX 01 00:00:00\n"));
    TDisc disc;
    ASSERT_EQ(disc.Open(cue), "");
    const struct {
        const char* Path;
        TOpenWay Way;
        const char* Reason; // in the reason given
    } cases[] = {
        {"MAIN.EXE", TOpenWay::PsxExe, ""},    {"PS-X.BIN", TOpenWay::AskKind, ""},
        {"EMPTY.BIN", TOpenWay::AskKind, ""},  {"DATA/OVL.BIN", TOpenWay::AskKind, ""},
        {"DATA", TOpenWay::Refused, "folder"}, {"DATA/MOVIE.STR", TOpenWay::Refused, "Form 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const TDiscEntry* entry = disc.Find(c.Path);
        ASSERT_NE(entry, nullptr);
        const TOpenChoice choice = OpenChoiceFor(disc.Sectors(), *entry);
        EXPECT_EQ(choice.Way, c.Way);
        EXPECT_NE(choice.Reason.find(c.Reason), std::string::npos) << choice.Reason;
        EXPECT_EQ(choice.Reason.empty(), c.Way != TOpenWay::Refused);
    }
}

} // namespace
} // namespace kelpo
