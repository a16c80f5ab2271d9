// Replacing a whole file: the old file stays as it was until the new one is complete and on
// disk, and whatever fails leaves no stray file behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "support/ChildProcess.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

// Byte i is seed + i * 13, kept to its low 8 bits: for seed 1 the bytes run 1, 14, 27, … and byte
// 20 is 261, stored as 5. Different seeds give different contents, so a test can tell old contents
// from new.
std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

// Copies the bytes into a string so they compare directly with what testing::ReadFile returns.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The names in the folder, to see that no new file was left behind.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparing against a fixed list does not depend on the order the directory is
    // read in.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the EInOutError text, or an empty string when the replacement succeeds. Exceptions of
// any other type are not caught here.
std::string ErrorOf(const std::string& target, const std::vector<std::uint8_t>& bytes) {
    try {
        ReplaceFileContents(target, bytes);
    } catch (const EInOutError& error) {
        return error.what();
    }
    return "";
}

// Keeps the permission, setuid, setgid and sticky bits and drops the file type bits. The stat
// result is not checked, so a path stat cannot reach yields 0 from the zeroed struct.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(FileReplace, WritesNewFilesAndReplacesOldOnesKeepingTheirMode) {
    TTempDir dir;
    const std::string fresh = (dir.Path() / "fresh.bin").string();
    EXPECT_EQ(ErrorOf(fresh, Bytes(1000, 1)), "");
    EXPECT_EQ(testing::ReadFile(fresh), AsText(Bytes(1000, 1)));
    // The umask can only be read by setting it, so it is set to 0 and put back on the next line.
    // With a umask of 022, for example, a new file is expected at 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh), 0666 & ~mask);

    // 0444 is included: a target with no write bit is still replaced, and it keeps 0444.
    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        const std::string old = dir.Write("old.bin", Bytes(5000, 2));
        ASSERT_EQ(::chmod(old.c_str(), mode), 0);
        EXPECT_EQ(ErrorOf(old, Bytes(10, 3)), "") << std::oct << mode;
        EXPECT_EQ(testing::ReadFile(old), AsText(Bytes(10, 3)));
        EXPECT_EQ(ModeOf(old), mode) << std::oct << mode;
        ::chmod(old.c_str(), 0600);
    }
    // An empty byte vector makes an empty file, not an error.
    EXPECT_EQ(ErrorOf(fresh, {}), "");
    EXPECT_EQ(testing::ReadFile(fresh), "");
    // Only these two names remain, so no temporary file stayed behind.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"fresh.bin", "old.bin"}));
}

TEST(FileReplace, ALinkStaysALinkAndItsFileIsReplaced) {
    TTempDir dir;
    const std::string file = dir.Write("file.bin", Bytes(20, 4));
    const std::string link = (dir.Path() / "link.bin").string();
    // The link target is relative, so it is resolved from the link's folder. After the replacement
    // the link must still be a link, and file.bin must hold the new bytes.
    ASSERT_EQ(::symlink("file.bin", link.c_str()), 0);
    EXPECT_EQ(ErrorOf(link, Bytes(7, 5)), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::ReadFile(file), AsText(Bytes(7, 5)));
}

TEST(FileReplace, TargetsThatAreNotRegularFilesAreRefusedAndKept) {
    TTempDir dir;
    const std::string folder = (dir.Path() / "folder").string();
    std::filesystem::create_directory(folder);
    const std::string fifo = (dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string Target;
        std::string Text;
    } cases[] = {
        {folder, "File access denied"},
        {fifo, "File access denied"},
        {(dir.Path() / "missing" / "x.bin").string(), "Invalid filename"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.Target, Bytes(10, 6)), c.Text) << c.Target;
    }
    // A refused target is left as it was.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"fifo", "folder"}));
}

// The step to fail and the errno value it fails with, for the injected faults below.
const char* FailingStep = "";
int FailingErrno = 0;
// Returns the chosen errno only for the step whose name matches FailingStep, and 0 otherwise,
// which lets the step go on. strcmp compares the text, so the step names need not be the same
// literals.
int FailStep(const char* step) {
    return std::strcmp(step, FailingStep) == 0 ? FailingErrno : 0;
}

// ENOSPC and EDQUOT both show as "Disk full"; EXDEV, which has no text of its own, shows as a
// numbered I/O error.
TEST(FileReplace, AFailureAtAnyStepLeavesTheTargetAndNoStrayFile) {
    const struct {
        const char* Step;
        int Errno;
        std::string Text;
    } cases[] = {
        {"create", EACCES, "File access denied"}, {"create", ENOSPC, "Disk full"},
        {"write", ENOSPC, "Disk full"},           {"write", EXDEV, "I/O error 18"},
        {"mode", EPERM, "File access denied"},    {"flush", EXDEV, "I/O error 18"},
        {"flush", EDQUOT, "Disk full"},           {"rename", EXDEV, "I/O error 18"},
        {"rename", EACCES, "File access denied"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Step) + " " + c.Text);
        // The target is rewritten with the seed 7 contents each round, so every case starts from
        // the same old file.
        const std::string target = dir.Write("target.bin", Bytes(300, 7));
        FailingStep = c.Step;
        FailingErrno = c.Errno;
        SetReplaceFault(FailStep);
        EXPECT_EQ(ErrorOf(target, Bytes(100'000, 8)), c.Text);
        // Cleared before the checks and before the next case, so later replacements run without a
        // fault.
        SetReplaceFault(nullptr);
        EXPECT_TRUE(testing::ReadFile(target) == AsText(Bytes(300, 7)));
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"target.bin"});
    }
    // A new target that failed does not appear at all.
    FailingStep = "flush";
    FailingErrno = ENOSPC;
    SetReplaceFault(FailStep);
    // The target did not exist before, so after the flush fault no new.bin may appear.
    EXPECT_EQ(ErrorOf((dir.Path() / "new.bin").string(), Bytes(10, 9)), "Disk full");
    SetReplaceFault(nullptr);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"target.bin"});
}

TEST(FileReplace, AFullDiskLeavesTheTargetAsItWas) {
    TTempDir dir;
    const std::string target = dir.Write("target.bin", Bytes(3000, 10));
    // Within the limit the write succeeds, past it the disk is "full".
    const int small = testing::RunWithFileSizeLimit(
        4096, [&] { return ErrorOf(target, Bytes(4000, 11)).empty() ? 0 : 1; });
    EXPECT_EQ(small, 0);
    EXPECT_TRUE(testing::ReadFile(target) == AsText(Bytes(4000, 11)));
    const int large = testing::RunWithFileSizeLimit(
        4096, [&] { return ErrorOf(target, Bytes(100'000, 12)) == "Disk full" ? 0 : 1; });
    EXPECT_EQ(large, 0);
    // The failed large replacement left the 4000 bytes from the first round.
    EXPECT_TRUE(testing::ReadFile(target) == AsText(Bytes(4000, 11)));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"target.bin"});
}

TEST(FileReplace, AReadOnlyFolderLeavesTheTargetAsItWas) {
    if (testing::RunningAsRoot())
        GTEST_SKIP() << "running as root: permission bits do not stop root's writes; the "
                        "injected and size-limit failures stand in for this case";
    TTempDir dir;
    const std::string target = dir.Write("target.bin", Bytes(100, 13));
    // With 0555 on the folder, nothing new can be made beside the target, so the replacement fails
    // before the target is touched.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    EXPECT_EQ(ErrorOf(target, Bytes(10, 14)), "File access denied");
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(testing::ReadFile(target), AsText(Bytes(100, 13)));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"target.bin"});
}

TEST(FileReplace, SameFileKnowsAFileByItsIdentity) {
    TTempDir dir;
    const std::string file = dir.Write("file.bin", Bytes(4, 15));
    const std::string other = dir.Write("other.bin", Bytes(4, 15));
    const std::string hard = (dir.Path() / "hard.bin").string();
    ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
    const std::string soft = (dir.Path() / "soft.bin").string();
    ASSERT_EQ(::symlink(file.c_str(), soft.c_str()), 0);
    const std::string dotted = (dir.Path() / "." / "file.bin").string();
    const std::string missing = (dir.Path() / "missing.bin").string();
    const struct {
        std::string First, Second;
        bool Same;
    } cases[] = {
        {file, file, true},        {file, hard, true},   {file, soft, true},
        {file, dotted, true},      {file, other, false}, {file, missing, false},
        {missing, missing, false},
    };
    // A hard link, a symbolic link and a path through "." all name file.bin. A file with equal
    // contents does not. A missing path matches nothing, not even itself.
    for (const auto& c : cases)
        EXPECT_EQ(SameFile(c.First, c.Second), c.Same) << c.First << " " << c.Second;
}

} // namespace
} // namespace kelpo
