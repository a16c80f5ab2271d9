// The recent files list: most recent first, one entry a file, ten at most, and a list read
// back from a spoiled store cut down to what can be opened.

#include <gtest/gtest.h>

#include "formats/loading/RecentFiles.h"

namespace kelpo {
namespace {

// Entries differ only by number, so File(n) names "/files/n". The kind defaults to Raw, so the
// same number with another kind gives an unequal entry under the same name.
TRecentFile File(int number, TImageKind kind = TImageKind::Raw) {
    return {"/files/" + std::to_string(number), kind};
}

// Twelve adds into a list capped at MaxRecentFiles leave the last ten, 12 down to 3, with the
// newest at the front.
TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostTen) {
    std::vector<TRecentFile> files;
    for (int number = 1; number <= 12; ++number)
        AddRecentFile(files, File(number));
    ASSERT_EQ(files.size(), MaxRecentFiles);
    EXPECT_EQ(files.front(), File(12));
    EXPECT_EQ(files.back(), File(3)); // 1 and 2 fell off the end

    // Opened again, possibly as another kind: moves to the front with the new kind, once.
    AddRecentFile(files, File(7, TImageKind::Psx));
    ASSERT_EQ(files.size(), MaxRecentFiles);
    EXPECT_EQ(files.front(), File(7, TImageKind::Psx));
    // Counting by name rather than by whole entry shows that the Raw entry for 7 was removed, not
    // kept beside the new Psx one.
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const TRecentFile& f) { return f.FileName == "/files/7"; }),
              1);
    // 12 slides to second place. The size staying at ten means that re-adding 7 took out its old
    // entry, and no other entry fell off the end.
    EXPECT_EQ(files[1], File(12));
}

// A disc file opened again at another base replaces its entry, beside the disc's own.
TEST(RecentFiles, DiscFilesAreEntriesOfTheirOwn) {
    std::vector<TRecentFile> files;
    AddRecentFile(files, {"/game.cue", TImageKind::Disc});
    // Same path and inner file "OVL/A.BIN" at another base. The expected list shows this replaces
    // the previous entry, while the plain Disc entry, which has no inner file, stays and moves to
    // second.
    AddRecentFile(files, {"/game.cue", TImageKind::Raw, 0x80100000, "OVL/A.BIN"});
    AddRecentFile(files, {"/game.cue", TImageKind::Raw, 0x80180000, "OVL/A.BIN"});
    const std::vector<TRecentFile> expected{{"/game.cue", TImageKind::Raw, 0x80180000, "OVL/A.BIN"},
                                            {"/game.cue", TImageKind::Disc}};
    EXPECT_EQ(files, expected);
}

// The base is printed as eight uppercase, zero-padded hex digits (0x1F gives "0000001F"). With no
// base given the text is the bare kind, and the inner file name never shows in the text.
TEST(RecentFiles, KindTextsSayTheBase) {
    const struct {
        TRecentFile File;
        const char* Text;
    } cases[] = {
        {{"/a", TImageKind::Raw}, "raw"},
        {{"/a", TImageKind::Raw, 0x80100000}, "raw at 80100000"},
        {{"/a", TImageKind::Raw, 0x1F, "OVL.BIN"}, "raw at 0000001F"},
        {{"/a", TImageKind::Psx}, "psx"},
        {{"/a.cue", TImageKind::Disc}, "disc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecentKindText(c.File), c.Text);
}

TEST(RecentFiles, UsableEntriesOfASpoiledList) {
    // Read is what came back from the store, and Kept is the expected result. The cases show that
    // a Disc entry carrying an inner file is dropped, and that inner names "A.BIN" and "a.bin"
    // count as different files. A later "A.BIN", even of another kind, is dropped as a repeat.
    const struct {
        const char* Why;
        std::vector<TRecentFile> Read;
        std::vector<TRecentFile> Kept;
    } cases[] = {
        {"empty name", {{"", TImageKind::Raw}, File(1)}, {File(1)}},
        {"no kind", {{"/a", TImageKind::Detect}, File(2)}, {File(2)}},
        {"repeat keeps the first", {File(3, TImageKind::Elf), File(3)}, {File(3, TImageKind::Elf)}},
        {"in order", {File(1), File(2)}, {File(1), File(2)}},
        {"a disc's files are apart from the disc and from each other",
         {{"/game.cue", TImageKind::Disc},
          {"/game.cue", TImageKind::Raw, 0x80100000, "OVL/A.BIN"},
          {"/game.cue", TImageKind::Psx, 0, "MAIN.EXE"}},
         {{"/game.cue", TImageKind::Disc},
          {"/game.cue", TImageKind::Raw, 0x80100000, "OVL/A.BIN"},
          {"/game.cue", TImageKind::Psx, 0, "MAIN.EXE"}}},
        {"a disc file as a disc", {{"/game.cue", TImageKind::Disc, 0, "A.CUE"}}, {}},
        {"the same disc file twice",
         {{"/game.cue", TImageKind::Raw, 0x100, "A.BIN"},
          {"/game.cue", TImageKind::Psx, 0, "a.bin"},
          {"/game.cue", TImageKind::Ram, 0, "A.BIN"}},
         {{"/game.cue", TImageKind::Raw, 0x100, "A.BIN"},
          {"/game.cue", TImageKind::Psx, 0, "a.bin"}}},
    };
    // Why labels the case that fails.
    for (const auto& c : cases)
        EXPECT_EQ(UsableRecentFiles(c.Read), c.Kept) << c.Why;

    // With 1000 readable entries, the kept list is ten long and ends at File(9). So the first ten
    // in read order (0 to 9) are kept, not the last ten.
    std::vector<TRecentFile> many;
    for (int number = 0; number < 1000; ++number)
        many.push_back(File(number));
    const std::vector<TRecentFile> kept = UsableRecentFiles(many);
    ASSERT_EQ(kept.size(), MaxRecentFiles);
    EXPECT_EQ(kept.back(), File(9));
}

} // namespace
} // namespace kelpo
