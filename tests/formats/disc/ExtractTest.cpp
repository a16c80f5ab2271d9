// Extraction writes only below the folder the user chose: whatever path an entry claims,
// whatever links stand in the folder, and a failed write leaves what was there.

#include <filesystem>
#include <gtest/gtest.h>

#include "base/runtime/FileIO.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscExtract.h"
#include "support/ChildProcess.h"
#include "support/IsoBuilder.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

namespace fs = std::filesystem;

// Builds an ISO with SYSTEM.CNF (four bytes) and DATA/A.BIN (5,000 counting bytes) and opens it.
// It also makes sibling folders chosen and outside, with outside/victim holding "keep me" as the
// file no write may reach.
class ExtractTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::TIsoBuilder builder;
        builder.AddFile("SYSTEM.CNF", {'B', 'O', 'O', 'T'});
        builder.AddFolder("DATA");
        builder.AddFile("DATA/A.BIN", testing::Counting(5000));
        ASSERT_EQ(Disc.Open(Dir.Write("disc.iso", builder.Build().Flat())), "");
        Chosen = Dir.Path() / "chosen";
        Outside = Dir.Path() / "outside";
        fs::create_directory(Chosen);
        fs::create_directory(Outside);
        Victim = Dir.Write("outside/victim", "keep me");
    }

    // Everything below the test's folder, other than the image: what a write may have left.
    std::vector<std::string> Tree() const {
        std::vector<std::string> paths;
        // Includes chosen, outside and everything below them. The sort makes the comparison before
        // and after independent of directory order.
        for (const auto& entry : fs::recursive_directory_iterator(Dir.Path()))
            if (entry.path().filename() != "disc.iso")
                paths.push_back(fs::relative(entry.path(), Dir.Path()).string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    testing::TTempDir Dir;
    TDisc Disc;
    fs::path Chosen;
    fs::path Outside;
    std::string Victim;
};

TEST_F(ExtractTest, PathsThatWouldLeaveTheFolderAreRefused) {
    const TDiscEntry file = *Disc.Find("DATA/A.BIN");
    // Every bad path is put on a copy of A.BIN: climbing with "..", absolute, an empty part, ".",
    // a control byte or a trailing '/'. The DATA folder is also renamed to climb out. Each must
    // give exactly one problem and write nothing.
    std::vector<TDiscEntry> entries;
    for (const char* path : {"../outside/victim", "DATA/../../outside/victim", "/outside/victim",
                             "DATA//A.BIN", "DATA/.", ".", "", "DATA/\x01", "DATA/A.BIN/"}) {
        entries.push_back(file);
        entries.back().Path = path;
    }
    entries.push_back(*Disc.Find("DATA"));
    entries.back().Path = "../escape";
    const auto before = Tree();
    const TExtractReport report = ExtractAllDiscFiles(Disc.Sectors(), entries, Chosen.string());
    EXPECT_EQ(report.Files, 0U);
    EXPECT_EQ(report.Folders, 0U);
    ASSERT_EQ(report.Problems.size(), entries.size());
    // Problem texts show the entry's path with a leading '/', and name the first part that is
    // refused.
    EXPECT_EQ(report.Problems[0],
              "/../outside/victim has an empty name, \".\" or \"..\"; not written");
    EXPECT_EQ(report.Problems[7], "/DATA/\x01 has a name with '/' or a control byte; not written");
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(testing::ReadFile(Victim), "keep me");

    TDiscEntry named = file;
    // Single-file extraction names only the refused last part, "/..".
    named.Path = "DATA/..";
    EXPECT_EQ(ExtractDiscFile(Disc.Sectors(), named, Chosen.string()),
              "/.. has an empty name, \".\" or \"..\"; not written");
    EXPECT_EQ(Tree(), before);
}

TEST_F(ExtractTest, LinksInTheFolderAreNotWrittenThrough) {
    // chosen/DATA becomes a link to outside and chosen/SYSTEM.CNF a link to the victim. Problems
    // come in entry order. A.BIN is refused because its folder is that link, and outside keeps
    // only the victim.
    fs::create_directory_symlink(Outside, Chosen / "DATA");
    fs::create_symlink(Victim, Chosen / "SYSTEM.CNF");
    const TExtractReport report =
        ExtractAllDiscFiles(Disc.Sectors(), Disc.Entries(), Chosen.string());
    EXPECT_EQ(report.Files, 0U);
    EXPECT_EQ(
        report.Problems,
        (std::vector<std::string>{
            Chosen.string() +
                "/SYSTEM.CNF is a folder, a link or a device; /SYSTEM.CNF not written",
            Chosen.string() +
                "/DATA is not a folder (a file, a link or missing); /DATA not written",
            Chosen.string() +
                "/DATA is not a folder (a file, a link or missing); /DATA/A.BIN not written"}));
    EXPECT_EQ(testing::ReadFile(Victim), "keep me");
    EXPECT_EQ(testing::FilesIn(Outside), 1U);
    EXPECT_EQ(ExtractDiscFile(Disc.Sectors(), *Disc.Find("SYSTEM.CNF"), Chosen.string()),
              Chosen.string() +
                  "/SYSTEM.CNF is a folder, a link or a device; /SYSTEM.CNF not written");
}

TEST_F(ExtractTest, FilesAreReplacedWholeOrNotAtAll) {
    fs::create_directory(Chosen / "DATA");
    const std::string old = Dir.Write("chosen/DATA/A.BIN", "an older file");
    // The first run replaces the older A.BIN with the disc's 5,000 bytes, counting two files and
    // one folder.
    TExtractReport report = ExtractAllDiscFiles(Disc.Sectors(), Disc.Entries(), Chosen.string());
    EXPECT_TRUE(report.Problems.empty());
    EXPECT_EQ(report.Files, 2U);
    EXPECT_EQ(report.Folders, 1U);
    EXPECT_EQ(testing::ReadBytes(old), testing::Counting(5000));

    testing::TTempDir::Overwrite(old, {'o', 'l', 'd'});
    // Writes of more than 1,000 bytes fail, as on a full disc: A.BIN stays as it was.
    const int status = testing::RunWithFileSizeLimit(1000, [&] {
        try {
            ExtractAllDiscFiles(Disc.Sectors(), Disc.Entries(), Chosen.string());
        } catch (const EInOutError&) {
            return testing::ReadFile(old) == "old" ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(testing::ReadFile(old), "old");
    EXPECT_EQ(testing::FilesIn(Chosen / "DATA"), 1U);

    // A chosen folder that does not exist gives that single problem.
    report = ExtractAllDiscFiles(Disc.Sectors(), Disc.Entries(), (Dir.Path() / "missing").string());
    EXPECT_EQ(report.Problems,
              std::vector<std::string>{(Dir.Path() / "missing").string() + " is not a folder"});
}

} // namespace
} // namespace kelpo
