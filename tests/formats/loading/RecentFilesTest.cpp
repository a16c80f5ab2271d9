// The recent files list: most recent first, one entry a file, ten at most, and a list read
// back from a spoiled store cut down to what can be opened.

#include <gtest/gtest.h>

#include "formats/loading/RecentFiles.h"

namespace kelpo {
namespace {

TRecentFile File(int number, TImageKind kind = TImageKind::Raw) {
    return {"/files/" + std::to_string(number), kind};
}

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
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const TRecentFile& f) { return f.FileName == "/files/7"; }),
              1);
    EXPECT_EQ(files[1], File(12));
}

TEST(RecentFiles, UsableEntriesOfASpoiledList) {
    const struct {
        const char* Why;
        std::vector<TRecentFile> Read;
        std::vector<TRecentFile> Kept;
    } cases[] = {
        {"empty name", {{"", TImageKind::Raw}, File(1)}, {File(1)}},
        {"no kind", {{"/a", TImageKind::Detect}, File(2)}, {File(2)}},
        {"repeat keeps the first", {File(3, TImageKind::Elf), File(3)}, {File(3, TImageKind::Elf)}},
        {"in order", {File(1), File(2)}, {File(1), File(2)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsableRecentFiles(c.Read), c.Kept) << c.Why;

    std::vector<TRecentFile> many;
    for (int number = 0; number < 1000; ++number)
        many.push_back(File(number));
    const std::vector<TRecentFile> kept = UsableRecentFiles(many);
    ASSERT_EQ(kept.size(), MaxRecentFiles);
    EXPECT_EQ(kept.back(), File(9));
}

} // namespace
} // namespace kelpo
