// Replacing a file through a temporary file: whatever fails on the way, the old file stays
// as it was and nothing is left behind.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/runtime/FileReplace.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using kelpo::testing::FilesIn;

using testing::ReadFile;
using testing::TTempDir;

// Files may not grow past a limit while it lives, so that writes fail as on a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        Previous = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit limit = Old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, Previous);
    }

private:
    rlimit Old{};
    void (*Previous)(int) = nullptr;
};

TEST(ReplaceFile, WritesANewFileOrReplacesAnOldOneKeepingItsPermissions) {
    TTempDir dir;
    const std::string name = (dir.Path() / "names.sym").string();
    ReplaceTextFile(name, [](TTextFileWriter& out) { out.WriteLine("first"); });
    EXPECT_EQ(ReadFile(name), "first\r\n");

    std::filesystem::permissions(name, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ReplaceTextFile(name, [](TTextFileWriter& out) { out.WriteLine("second"); });
    EXPECT_EQ(ReadFile(name), "second\r\n");
    EXPECT_EQ(std::filesystem::status(name).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(ReplaceFile, ThroughALinkTheFileItPointsToIsReplaced) {
    TTempDir dir;
    const std::filesystem::path real = dir.Path() / "real.sym";
    const std::filesystem::path link = dir.Path() / "link.sym";
    dir.Write("real.sym", std::string("old\r\n"));
    std::filesystem::create_symlink(real, link);
    ReplaceTextFile(link.string(), [](TTextFileWriter& out) { out.WriteLine("new"); });
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real.string()), "new\r\n");
}

// A link to a file not made yet is written through, as creating the file through it would:
// the file appears where the link points (relative links from the link's folder, chains
// followed), or the write fails as a file in a missing folder does.
TEST(ReplaceFile, ALinkToAFileNotMadeYetLeadsToWhereItPoints) {
    TTempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    std::filesystem::create_symlink("sub/made.sym", dir.Path() / "relative.sym");
    std::filesystem::create_symlink(dir.Path() / "relative.sym", dir.Path() / "chain.sym");
    std::filesystem::create_symlink(dir.Path() / "missing" / "x.sym", dir.Path() / "dangling.sym");

    ReplaceTextFile((dir.Path() / "chain.sym").string(),
                    [](TTextFileWriter& out) { out.WriteLine("new"); });
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "chain.sym"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "relative.sym"));
    EXPECT_EQ(ReadFile((dir.Path() / "sub" / "made.sym").string()), "new\r\n");

    try {
        ReplaceTextFile((dir.Path() / "dangling.sym").string(),
                        [](TTextFileWriter& out) { out.WriteLine("new"); });
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), "Invalid filename");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "dangling.sym"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

TEST(ReplaceFile, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    TTempDir dir;
    const std::string name = dir.Write("names.sym", std::string("old contents\r\n"));
    const std::string big(200'000, 'x');

    // The disk fills up while the new file is written.
    {
        TFileSizeLimit limit(1000);
        EXPECT_THROW(ReplaceTextFile(name, [&](TTextFileWriter& out) { out.WriteLine(big); }),
                     EInOutError);
    }
    EXPECT_EQ(ReadFile(name), "old contents\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);

    // What writes the file gives up half way.
    EXPECT_THROW(ReplaceTextFile(name,
                                 [&](TTextFileWriter& out) {
                                     out.WriteLine(big);
                                     throw EInOutError(IoDiskFull, "Disk full");
                                 }),
                 EInOutError);
    EXPECT_EQ(ReadFile(name), "old contents\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(ReplaceFile, PlacesThatCannotHoldTheFileAreRefused) {
    TTempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder");
    const auto write = [](TTextFileWriter& out) { out.WriteLine("text"); };
    try {
        ReplaceTextFile((dir.Path() / "folder").string(), write);
        ADD_FAILURE() << "a folder was replaced";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), "File access denied");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder"));
    try {
        ReplaceTextFile((dir.Path() / "missing" / "names.sym").string(), write);
        ADD_FAILURE() << "a file was written into a missing folder";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), "Invalid filename");
    }
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

} // namespace
} // namespace kelpo
