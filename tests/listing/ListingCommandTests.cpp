// kelpo-list as a script runs it: a whole process, its output, its messages and its exit
// status. Its listing must be the one the core writes for the same image.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

#include "image/AcFile.h"
#include "image/AcFilePSE.h"
#include "listing/Listing.h"
#include "r3000/DecodingOptions.h"
#include "r3000/R3000.h"
#include "support/TempFiles.h"

// Declared here so posix_spawn can hand the test's own environment to kelpo-list.
extern char** environ;

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::TTempDir;

// The result of one run. Status is the exit code, 128 plus the signal number if the process was
// killed, or stays -1 when it could not be started. Out stays empty when standard output went to a
// file the caller named.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs kelpo-list with the arguments; standard output goes to stdoutName when given.
TRun RunLister(const TTempDir& dir, const std::vector<std::string>& arguments,
               const std::string& stdoutName = "") {
    // A caller's stdoutName, such as /dev/full, becomes the child's standard output instead of the
    // scratch file, and is then not read back.
    const std::string outName = stdoutName.empty() ? (dir.Path() / "stdout").string() : stdoutName;
    const std::string errName = (dir.Path() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened in the child before kelpo-list starts. O_TRUNC empties the
    // scratch files, so one run's output never shows in the next run's result.
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // posix_spawn does not search PATH, so argv[0] has to be the program's path as the build gives
    // it.
    std::vector<std::string> all{KELPO_LIST_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers point into the strings of all, which must outlive the spawn. data() gives the
    // non-const char* that posix_spawn's argv type asks for.
    for (std::string& argument : all)
        argv.push_back(argument.data());
    // posix_spawn needs a null pointer to end argv.
    argv.push_back(nullptr);

    TRun run;
    pid_t child = 0;
    // posix_spawn returns an error number rather than setting errno; any nonzero value means no
    // child exists to wait for.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    int status = 0;
    // Blocks until the child ends, so both files are complete before they are read.
    waitpid(child, &status, 0);
    // Uses the shell's convention: a run killed by signal 11 reports 139, which no expected status
    // of 0, 1 or 2 matches.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutName.empty()) run.Out = testing::ReadFile(outName);
    run.Err = testing::ReadFile(errName);
    return run;
}

// Loads the file as TImage itself, writes the core's listing to core.txt and reads it back as the
// text the command must match. Each call replaces core.txt, so callers keep each result as a
// string before the next call.
template <typename TImage>
std::string CoreListing(const std::string& fileName, std::uint32_t alignment, const TTempDir& dir,
                        const TDecodingOptions& options = {}) {
    auto image = std::make_unique<TImage>();
    image->LoadFromFile(fileName);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_FALSE(image->Failed);
    TR3000 decoder;
    const std::string name = (dir.Path() / "core.txt").string();
    SaveListing(name, *image, decoder, alignment, options);
    return testing::ReadFile(name);
}

std::vector<std::uint8_t> SomeCode() {
    // ADDIU sp, sp, -0x18; JAL; NOOP; then bytes that are text.
    std::vector<std::uint8_t> code{0xE8, 0xFF, 0xBD, 0x27, 0xD0, 0x48, 0x00, 0x0C, 0, 0, 0, 0};
    // The text after the code gives the character column readable letters in the listing.
    for (char c : std::string("Kelpo listing!"))
        code.push_back(static_cast<std::uint8_t>(c));
    return code;
}

// Which kind each way of asking loads, and that the listing is the core's for that kind.
TEST(ListCommand, ListsRawAndPsxFilesAsTheCoreDoes) {
    TTempDir dir;
    // Entry 80010004 is what the check of "pc0" below looks for, which proves the file was read as
    // a PS-X EXE.
    const std::string psx =
        dir.Write("game.exe", MakePsxExe(0x80010000, 24, SomeCode(), 0x80010004));
    std::vector<std::uint8_t> notPsx = MakePsxExe(0x80010000, 24, SomeCode());
    // Only the first byte changes, so the file still looks like a PS-X EXE except for the
    // signature, and a load without an option must treat it as raw.
    notPsx[0] = 'p'; // "pS-X EXE" is not the signature
    const std::string raw = dir.Write("data.bin", notPsx);
    // Three bytes that begin the signature but cannot hold a header; with no option, or after
    // "--", the file is listed raw.
    const std::string tiny = dir.Write("tiny.bin", std::vector<std::uint8_t>{'P', 'S', '-'});

    // One reference listing for each pair of file and kind that the cases below ask for.
    const std::string psxAsPsx = CoreListing<TAcFilePSE>(psx, 0, dir);
    const std::string psxAsRaw = CoreListing<TAcFile>(psx, 0, dir);
    const std::string rawAsRaw = CoreListing<TAcFile>(raw, 0, dir);
    const std::string rawAsPsx = CoreListing<TAcFilePSE>(raw, 0, dir);
    const std::string tinyAsRaw = CoreListing<TAcFile>(tiny, 0, dir);
    ASSERT_NE(psxAsPsx.find("pc0     :  80010004"), std::string::npos);
    // Without these differences, a case that picked the wrong kind would still compare equal and
    // pass.
    ASSERT_NE(psxAsRaw, psxAsPsx);
    ASSERT_NE(rawAsPsx, rawAsRaw);

    const struct {
        std::vector<std::string> Arguments;
        const std::string* Expected;
    } cases[] = {
        {{psx}, &psxAsPsx},   {{"--psx", psx}, &psxAsPsx}, {{"--raw", psx}, &psxAsRaw},
        {{raw}, &rawAsRaw},   {{"--raw", raw}, &rawAsRaw}, {{"--psx", raw}, &rawAsPsx},
        {{tiny}, &tinyAsRaw}, {{"--", tiny}, &tinyAsRaw},
    };
    // Every way of asking must exit 0, write nothing to standard error, and print exactly the
    // core's listing for the kind it selects.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, *c.Expected);
    }
}

TEST(ListCommand, AlignmentAndOutputFile) {
    TTempDir dir;
    const std::string psx =
        dir.Write("game.exe", MakePsxExe(0x80010000, 24, SomeCode(), 0x80010004));
    // 0 to 3 are the only values --align accepts; larger ones are refused (see
    // BadArgumentsGiveAUsageError).
    for (const std::uint32_t alignment : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE("alignment " + std::to_string(alignment));
        const std::string expected = CoreListing<TAcFilePSE>(psx, alignment, dir);
        // The lister writes to the scratch stdout file, not to core.txt, so the reference is not
        // overwritten.
        const TRun toStdout = RunLister(dir, {"--align", std::to_string(alignment), psx});
        EXPECT_EQ(toStdout.Status, 0);
        EXPECT_EQ(toStdout.Out, expected);

        // An existing, longer file is replaced, and nothing goes to standard output.
        const std::string out = dir.Write("out.txt", std::string(5000, 'x'));
        // FILE comes before the options here, so their order on the command line must not matter.
        // Comparing the file with expected below proves that none of the 5000 x's were left
        // behind.
        const TRun toFile = RunLister(dir, {psx, "-o", out, "--align", std::to_string(alignment)});
        EXPECT_EQ(toFile.Status, 0);
        EXPECT_EQ(toFile.Out, "");
        EXPECT_EQ(toFile.Err, "");
        EXPECT_EQ(testing::ReadFile(out), expected);
    }
}

// -M LIST and -MLIST take the PlayStation options, and the listing is the core's with them.
TEST(ListCommand, DecodingOptions) {
    TTempDir dir;
    // A BIOS call to printf through its stub, a GTE command and a pair.
    const std::vector<std::uint8_t> code{0xA0, 0x00, 0x0A, 0x24, 0x08, 0x00, 0x40, 0x01,
                                         0x3F, 0x00, 0x09, 0x24, 0x01, 0x00, 0x18, 0x4A,
                                         0x01, 0x80, 0x04, 0x3C, 0x40, 0x23, 0x84, 0x24};
    const std::string psx = dir.Write("game.exe", MakePsxExe(0x80010000, 24, code, 0x80010000));
    // The same four options that the name psx stands for in the cases below.
    const TDecodingOptions all{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    const std::string withAll = CoreListing<TAcFilePSE>(psx, 0, dir, all);
    const std::string withGte = CoreListing<TAcFilePSE>(psx, 0, dir, {.Gte = true});
    const std::string withBiosPairs =
        CoreListing<TAcFilePSE>(psx, 0, dir, {.Bios = true, .Pairs = true});
    const std::string plain = CoreListing<TAcFilePSE>(psx, 0, dir);
    // Each search shows one option at work. For example, the pair's line gives the full address
    // 0x80012340, the LUI's high half 0x8001 joined with 0x2340.
    ASSERT_NE(withAll.find("JR t2  ; A(3Fh) printf\r\n"), std::string::npos) << withAll;
    ASSERT_NE(withAll.find("RTPS sf\r\n"), std::string::npos);
    ASSERT_NE(withAll.find("ADDIU a0, a0, 0x2340  ; 0x80012340\r\n"), std::string::npos);
    // If gte changed nothing, the "-M gte" case could not tell whether the option was applied.
    ASSERT_NE(withGte, plain);

    // -M values add up across repeats, attached or separate, in any order and with duplicates:
    // "pairs,bios,pairs" means the same as "bios,pairs".
    const struct {
        std::vector<std::string> Arguments;
        const std::string* Expected;
    } cases[] = {
        {{"-M", "psx", psx}, &withAll},
        {{"-Mpsx", psx}, &withAll},
        {{psx, "-M", "gte,bios,pairs,names"}, &withAll},
        {{"-Mgte", "-M", "bios,pairs", "-Mnames", psx}, &withAll},
        {{"-M", "gte", psx}, &withGte},
        {{"-Mbios,pairs", psx}, &withBiosPairs},
        {{"-M", "pairs,bios,pairs", psx}, &withBiosPairs},
        {{psx}, &plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, *c.Expected);
    }
}

// Names are matched exactly and split only at commas, so "PSX" and "gte bios" are unknown, and a
// trailing comma or an empty value yields the empty name ''. Each case exits 2 with the message
// followed by the two usage lines.
TEST(ListCommand, UnknownDecodingOptionsGiveAUsageError) {
    TTempDir dir;
    const std::string file = dir.Write("data.bin", std::vector<std::uint8_t>(8));
    const struct {
        std::vector<std::string> Arguments;
        const char* BadName;
    } cases[] = {
        {{"-M", "gtx", file}, "gtx"}, {{"-Mgte,bois", file}, "bois"},
        {{"-M", "gte,", file}, ""},   {{"-M", "", file}, ""},
        {{"-M", "PSX", file}, "PSX"}, {{"-M", "gte bios", file}, "gte bios"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, std::string("kelpo-list: unknown decoding option '") + c.BadName +
                               "' in -M (known: gte, bios, pairs, names, psx)\n"
                               "Usage: kelpo-list [--raw | --psx] [--align N] [-o OUT] FILE\n"
                               "Try 'kelpo-list --help' for more information.\n");
    }
    // --help must document both spellings of -M and every name it accepts.
    const TRun help = RunLister(dir, {"--help"});
    for (const char* word : {"-M LIST", "-MLIST", "gte ", "bios ", "pairs ", "names ", "psx "})
        EXPECT_NE(help.Out.find(word), std::string::npos) << word;

    // A -M with nothing after it is its own usage error. Only the first line is checked, because
    // the usage lines follow.
    const TRun missing = RunLister(dir, {file, "-M"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(missing.Err.starts_with("kelpo-list: -M needs a value\n")) << missing.Err;
}

// --help and -h both succeed and mention every option and section named below.
TEST(ListCommand, HelpExplainsEveryOption) {
    TTempDir dir;
    for (const char* option : {"--help", "-h"}) {
        const TRun run = RunLister(dir, {option});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        for (const char* word : {"Usage: kelpo-list", "--raw", "--psx", "--align N", "-o OUT",
                                 "PS-X EXE", "standard output", "Exit status"})
            EXPECT_NE(run.Out.find(word), std::string::npos) << word;
    }
}

// Every complaint exits 2, leaves standard output empty, and is followed by the same usage line
// and --help hint.
TEST(ListCommand, BadArgumentsGiveAUsageError) {
    TTempDir dir;
    const std::string file = dir.Write("data.bin", std::vector<std::uint8_t>(8));
    const struct {
        std::vector<std::string> Arguments;
        const char* Complaint;
    } cases[] = {
        {{}, "no FILE given"},
        {{"--raw"}, "no FILE given"},
        {{"--raw", "--psx", file}, "--raw and --psx cannot be given together"},
        {{"--align", "4", file}, "--align takes 0, 1, 2 or 3, not '4'"},
        {{"--align", "-1", file}, "--align takes 0, 1, 2 or 3, not '-1'"},
        {{"--align", "12", file}, "--align takes 0, 1, 2 or 3, not '12'"},
        {{file, "--align"}, "--align needs a value"},
        {{file, "-o"}, "-o needs a value"},
        {{file, "-o", ""}, "-o needs a file name"},
        {{"--verbose", file}, "unknown option '--verbose'"},
        {{file, file}, "only one FILE can be listed at a time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, std::string("kelpo-list: ") + c.Complaint +
                               "\nUsage: kelpo-list [--raw | --psx] [--align N] [-o OUT] FILE\n"
                               "Try 'kelpo-list --help' for more information.\n");
    }
}

// A file that cannot be loaded writes no listing, and creates no output file.
TEST(ListCommand, LoadFailuresGoToStandardError) {
    // A load failure exits 1 and prints the file name, then the runtime's error text.
    TTempDir dir;
    // 2,000,001 bytes is refused as too large, whether it is loaded raw or with --psx.
    const std::string tooLarge = dir.Write("large.bin", std::vector<std::uint8_t>(2'000'001));
    // A valid PS-X header padded to the same size, so the size check also applies when the
    // signature selects PS-X without an option.
    std::vector<std::uint8_t> largePsx = MakePsxExe(0x80010000, 16, {});
    largePsx.resize(2'000'001);
    const std::string tooLargePsx = dir.Write("large.exe", largePsx);
    const std::string missing = (dir.Path() / "missing.bin").string();
    // The temporary folder itself given as FILE, which cannot be read as a file.
    const std::string folder = dir.Path().string();
    // Never created. The check after each case, and above all the case that passes -o, shows that
    // a failed load opens no output file.
    const std::string out = (dir.Path() / "out.txt").string();
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } cases[] = {
        {{tooLarge}, tooLarge + ": File Too Large."},
        {{"--psx", tooLarge}, tooLarge + ": File Too Large."},
        {{tooLargePsx}, tooLargePsx + ": File Too Large."},
        {{missing, "-o", out}, missing + ": File not found"},
        {{"--psx", missing}, missing + ": File not found"},
        {{folder}, folder + ": File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "kelpo-list: " + c.Message + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// /dev/full opens, but every write to it fails for lack of space. The small file fails when the
// output is closed, the large one while it is written. Passing /dev/full as StandardOutput makes
// it the child's descriptor 1, so the message names standard output.
TEST(ListCommand, WriteFailuresGoToStandardError) {
    TTempDir dir;
    const std::string small = dir.Write("small.bin", std::vector<std::uint8_t>(16, 0x41));
    const std::string large = dir.Write("large.bin", std::vector<std::uint8_t>(400'000, 0x41));
    // The parent folder does not exist.
    const std::string missingFolder = (dir.Path() / "missing" / "out.txt").string();
    const struct {
        std::vector<std::string> Arguments;
        std::string StandardOutput;
        std::string Message;
    } cases[] = {
        {{small, "-o", "/dev/full"}, "", "/dev/full: Disk full"},
        {{large, "-o", "/dev/full"}, "", "/dev/full: Disk full"},
        {{small}, "/dev/full", "standard output: Disk full"},
        {{large}, "/dev/full", "standard output: Disk full"},
        {{small, "-o", missingFolder}, "", missingFolder + ": Invalid filename"},
        {{small, "-o", "/sys/kelpo-listing.txt"}, "", "/sys/kelpo-listing.txt: File access denied"},
        {{small, "-o", dir.Path().string()}, "", dir.Path().string() + ": File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments, c.StandardOutput);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "kelpo-list: " + c.Message + "\n");
    }
}

} // namespace
} // namespace kelpo
