// kelpo-list --diff as a script runs it, on files the tests make: where the files differ,
// each loaded as its kind, the exit status and the complaints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/kinds/AcRamDump.h"
#include "support/ProgramRun.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::Counting;
using testing::TTempDir;

// Takes its own copy of the bytes and sets each listed offset. at() throws for an offset past the
// end rather than growing the copy.
std::vector<std::uint8_t>
With(std::vector<std::uint8_t> bytes,
     std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
    for (const auto& [at, value] : changes)
        bytes.at(at) = value;
    return bytes;
}

// Runs kelpo-list with the given arguments and the temporary directory's path, and returns its
// status, standard output and standard error.
testing::TProgramRun RunDiff(const TTempDir& dir, const std::vector<std::string>& arguments) {
    return testing::RunProgram(KELPO_LIST_PROGRAM, arguments, dir.Path().string());
}

// Each line is the address in eight hex digits, the run's length, then each file's bytes over the
// run. For example, b differs at 9 and 10 in succession, so they join into one line "00000009 2
// 090A AABB".
TEST(DiffCommandTest, WritesTheRunsWhereTheFilesDiffer) {
    TTempDir dir;
    const std::vector<std::uint8_t> base = Counting(64);
    const std::string a = dir.Write("a.bin", base);
    const std::string same = dir.Write("same.bin", base);
    const std::string b = dir.Write("b.bin", With(base, {{5, 0xEE}, {9, 0xAA}, {10, 0xBB}}));
    std::vector<std::uint8_t> longRun = base;
    // Twenty zero bytes from 0x14, a run that the output cuts after sixteen bytes with "..." on
    // each side.
    for (std::size_t at = 20; at < 40; ++at)
        longRun[at] = 0;
    const std::string c = dir.Write("c.bin", longRun);
    // Sixty bytes against sixty-four, so 0x3C to 0x3F exist only in a, and "--" stands for the
    // missing side.
    const std::string shorter = dir.Write("short.bin", Counting(60));
    // b changed at 5, 9 and 10; the third changed again at 5, back at 9 and kept 10.
    const std::string again = dir.Write("again.bin", With(base, {{5, 0x11}, {10, 0xBB}}));

    // With three files, the expected lines hold addresses 5 and 9, where the last file differs
    // from the second, but not 10, where only the first file differs.
    struct TCase {
        const char* Why;
        std::vector<std::string> Arguments;
        std::string Out;
    } const cases[] = {
        {"identical files", {"--diff", a, same}, ""},
        {"a byte and a run of two", {"--diff", a, b}, "00000005 1 05 EE\n00000009 2 090A AABB\n"},
        {"the order of the files is the order of the bytes",
         {"--diff", b, a},
         "00000005 1 EE 05\n00000009 2 AABB 090A\n"},
        {"a run longer than the bytes shown",
         {"--diff", a, c},
         "00000014 20 1415161718191A1B1C1D1E1F20212223... "
         "00000000000000000000000000000000...\n"},
        // A raw file holds its bytes only, not the address after them that the windows
        // show: the longer file's last four are all the difference.
        {"addresses one file does not hold",
         {"--diff", a, shorter},
         "0000003C 4 3C3D3E3F --\n"},
        {"three files: changed, then changed again",
         {"--diff", a, b, again},
         "00000005 1 05 EE 11\n00000009 1 09 AA 09\n"},
        {"the kind given applies to every file",
         {"--raw", "--diff", a, b},
         "00000005 1 05 EE\n00000009 2 090A AABB\n"},
        {"options after the files", {a, b, "--diff"}, "00000005 1 05 EE\n00000009 2 090A AABB\n"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Why);
        const testing::TProgramRun run = RunDiff(dir, row.Arguments);
        // Every case here, identical files included, ends with status 0 and nothing on standard
        // error.
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out, row.Out);
        EXPECT_EQ(run.Err, "");
    }
}

TEST(DiffCommandTest, RamDumpsAtTheirAddressAndIntoAFile) {
    TTempDir dir;
    // A file of RamDumpSizes[0] bytes is taken as a RAM dump at 0x80000000. Offset 0x1234
    // therefore lists as 80001234, and the last byte as 0x80000000 + 0x200000 - 1 = 801FFFFF.
    std::vector<std::uint8_t> dump(RamDumpSizes[0], 0);
    const std::string before = dir.Write("before.bin", dump);
    dump[0x1234] = 0x63;
    dump[RamDumpSizes[0] - 1] = 0x01;
    const std::string after = dir.Write("after.bin", dump);
    const std::string expected = "80001234 1 00 63\n801FFFFF 1 00 01\n";

    const testing::TProgramRun detected = RunDiff(dir, {"--diff", before, after});
    EXPECT_EQ(detected.Status, 0);
    EXPECT_EQ(detected.Out, expected);

    // --raw loads the same files at 0.
    const testing::TProgramRun raw = RunDiff(dir, {"--diff", "--raw", before, after});
    // Forcing --raw loads the same files as plain bytes at 0, and at this size the load fails with
    // status 1.
    EXPECT_EQ(raw.Status, 1) << "a 2 MiB raw file is too large";
    EXPECT_NE(raw.Err.find("File Too Large."), std::string::npos) << raw.Err;

    const std::string out = (dir.Path() / "out.txt").string();
    // With -o the lines go only to the file, and standard output stays empty.
    const testing::TProgramRun toFile = RunDiff(dir, {"--ram", "--diff", "-o", out, before, after});
    EXPECT_EQ(toFile.Status, 0);
    EXPECT_EQ(toFile.Out, "");
    EXPECT_EQ(testing::ReadFile(out), expected);
}

// The rows split their statuses: 1 when a file cannot be loaded and 2 for arguments that cannot be
// used together or too few files.
TEST(DiffCommandTest, FilesThatCannotBeLoadedAndBadArguments) {
    TTempDir dir;
    const std::string a = dir.Write("a.bin", Counting(16));
    const std::string b = dir.Write("b.bin", Counting(16, 1));
    const std::string missing = (dir.Path() / "missing.bin").string();
    const std::string alsoMissing = (dir.Path() / "also-missing.bin").string();

    struct TCase {
        const char* Why;
        std::vector<std::string> Arguments;
        int Status;
        // The first line of standard error.
        std::string Complaint;
    } const cases[] = {
        {"a missing file",
         {"--diff", a, missing},
         1,
         "kelpo-list: " + missing + ": File not found"},
        {"each missing file is told",
         {"--diff", missing, a, alsoMissing},
         1,
         "kelpo-list: " + missing + ": File not found"},
        {"one file", {"--diff", a}, 2, "kelpo-list: --diff needs at least two files"},
        {"no file", {"--diff"}, 2, "kelpo-list: no FILE given"},
        {"two files without --diff",
         {a, b},
         2,
         "kelpo-list: only one FILE can be listed at a time"},
        {"with -M",
         {"--diff", "-M", "gte", a, b},
         2,
         "kelpo-list: --diff and -M cannot be given together"},
        {"with --align",
         {"--diff", "--align", "1", a, b},
         2,
         "kelpo-list: --diff and --align cannot be given together"},
        {"with --symbols",
         {"--diff", "--symbols", a, a, b},
         2,
         "kelpo-list: --diff and --symbols cannot be given together"},
        {"with --xrefs",
         {"--diff", "--xrefs", "0", a, b},
         2,
         "kelpo-list: --diff and --xrefs cannot be given together"},
        {"with --gas",
         {"--gas", "--diff", a, b},
         2,
         "kelpo-list: --gas and --diff cannot be given together"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Why);
        const testing::TProgramRun run = RunDiff(dir, row.Arguments);
        EXPECT_EQ(run.Status, row.Status);
        EXPECT_EQ(run.Out, "");
        // Only the first line of standard error is compared, so later complaints in a row are
        // free.
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), row.Complaint) << run.Err;
    }
    // Both missing files are named.
    const testing::TProgramRun both = RunDiff(dir, {"--diff", missing, alsoMissing});
    // The first-line check sees only one missing file's complaint, so both names are looked for
    // anywhere in standard error.
    EXPECT_NE(both.Err.find(missing), std::string::npos) << both.Err;
    EXPECT_NE(both.Err.find(alsoMissing), std::string::npos) << both.Err;
}

} // namespace
} // namespace kelpo
