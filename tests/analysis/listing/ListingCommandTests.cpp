// kelpo-list as a script runs it: a whole process, its output, its messages and its exit
// status. Its listing must be the one the core writes for the same image.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/gas/GasWriter.h"
#include "analysis/listing/Listing.h"
#include "formats/elfimage/AcElf.h"
#include "formats/symbols/Import.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcRamDump.h"
#include "r3000/decoder/DecodingOptions.h"
#include "r3000/decoder/R3000.h"
#include "support/MipsWords.h"
#include "support/ProgramRun.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::MakePsxExe;
using testing::TTempDir;

using TRun = testing::TProgramRun;

// Runs the lister as a separate process in the temporary folder and returns its exit status,
// standard output and standard error. When stdoutName is given, the process's standard output goes
// to that file, so a test can point it at /dev/full and see how writing fails.
TRun RunLister(const TTempDir& dir, const std::vector<std::string>& arguments,
               const std::string& stdoutName = "") {
    TRun run = testing::RunProgram(KELPO_LIST_PROGRAM, arguments, dir.Path().string(), stdoutName);
    // A negative status means the process did not run to a normal exit. The test is marked failed
    // with whatever error text came back, but the run is still returned so the caller's own
    // expectations report as well.
    if (run.Status < 0) ADD_FAILURE() << run.Err;
    return run;
}

// Builds the reference listing in-process: it loads the file as TImage, saves the listing with the
// same alignment and options the command gets, and reads it back, so a test can compare byte for
// byte.
template <typename TImage>
std::string CoreListing(const std::string& fileName, std::uint32_t alignment, const TTempDir& dir,
                        const TDecodingOptions& options = {}) {
    auto image = std::make_unique<TImage>();
    image->LoadFromFile(fileName);
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_FALSE(image->Failed);
    TR3000 decoder;
    // Every call writes the same core.txt; the text is read back before returning, so a later call
    // overwriting it does no harm.
    const std::string name = (dir.Path() / "core.txt").string();
    SaveListing(name, *image, decoder, alignment, options);
    return testing::ReadFile(name);
}

// Twelve bytes of instruction words in little-endian order, then 14 bytes of text, 26 bytes in
// all. The total is not a multiple of four, so the image ends partway through a word.
std::vector<std::uint8_t> SomeCode() {
    // ADDIU sp, sp, -0x18; JAL; NOOP; then bytes that are text.
    std::vector<std::uint8_t> code{0xE8, 0xFF, 0xBD, 0x27, 0xD0, 0x48, 0x00, 0x0C, 0, 0, 0, 0};
    // Building the std::string from a literal leaves out its terminating NUL, so only the 14
    // visible characters are appended.
    for (char c : std::string("Kelpo listing!"))
        code.push_back(static_cast<std::uint8_t>(c));
    return code;
}

// Which kind each way of asking loads, and that the listing is the core's for that kind.
TEST(ListCommand, ListsRawAndPsxFilesAsTheCoreDoes) {
    // One file has the PS-X EXE magic, one is the same bytes with the first byte changed, and one
    // has 3 bytes, too short to hold the signature.
    TTempDir dir;
    const std::string psx =
        dir.Write("game.exe", MakePsxExe(0x80010000, 24, SomeCode(), 0x80010004));
    std::vector<std::uint8_t> notPsx = MakePsxExe(0x80010000, 24, SomeCode());
    notPsx[0] = 'p'; // "pS-X EXE" is not the signature
    const std::string raw = dir.Write("data.bin", notPsx);
    const std::string tiny = dir.Write("tiny.bin", std::vector<std::uint8_t>{'P', 'S', '-'});

    const std::string psxAsPsx = CoreListing<TAcFilePSE>(psx, 0, dir);
    const std::string psxAsRaw = CoreListing<TAcFile>(psx, 0, dir);
    const std::string rawAsRaw = CoreListing<TAcFile>(raw, 0, dir);
    const std::string rawAsPsx = CoreListing<TAcFilePSE>(raw, 0, dir);
    const std::string tinyAsRaw = CoreListing<TAcFile>(tiny, 0, dir);
    // Proves the PS-X loader read the header: the pc0 of 0x80010004 passed to MakePsxExe shows up
    // as a label.
    ASSERT_NE(psxAsPsx.find("pc0     :  80010004"), std::string::npos);
    // Both kinds must give different listings, or the table below could not tell which loader the
    // command picked.
    ASSERT_NE(psxAsRaw, psxAsPsx);
    ASSERT_NE(rawAsPsx, rawAsRaw);

    // Expected points at one of the reference strings, so the loop can recognise the one case that
    // should warn by comparing pointers.
    const struct {
        std::vector<std::string> Arguments;
        const std::string* Expected;
    } cases[] = {
        {{psx}, &psxAsPsx},   {{"--psx", psx}, &psxAsPsx}, {{"--raw", psx}, &psxAsRaw},
        {{raw}, &rawAsRaw},   {{"--raw", raw}, &rawAsRaw}, {{"--psx", raw}, &rawAsPsx},
        {{tiny}, &tinyAsRaw}, {{"--", tiny}, &tinyAsRaw},
    };
    // With no option the magic decides, and "--" ends the options so the next argument is taken as
    // the file. The 3-byte file lists as raw.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 0);
        // A file without the magic lists as a PS-X EXE when told so, with a word that it is none.
        const bool noHeader = c.Expected == &rawAsPsx;
        // Only a forced --psx on a file without the magic warns, naming the file as given; every
        // other case must leave standard error empty.
        EXPECT_EQ(run.Err, noHeader ? "kelpo-list: " + raw + ": " + PsxNoHeaderWarning + "\n" : "");
        EXPECT_EQ(run.Out, *c.Expected);
    }
}

// RAM dumps by their exact size, unless their first bytes say otherwise or an option does;
// the 2,000,000-byte limit of the other kinds stays.
TEST(ListCommand, ListsRamDumpsAsTheCoreDoes) {
    // Both files are padded with zeros to the first size in RamDumpSizes, so size alone would make
    // them RAM dumps.
    TTempDir dir;
    std::vector<std::uint8_t> bytes = SomeCode();
    bytes.resize(RamDumpSizes[0]);
    const std::string dump = dir.Write("ram.bin", bytes);
    std::vector<std::uint8_t> exeBytes = MakePsxExe(0x80010000, 24, SomeCode(), 0x80010004);
    exeBytes.resize(RamDumpSizes[0]);
    const std::string exe = dir.Write("dump-sized.exe", exeBytes);

    const std::string dumpAsRam = CoreListing<TAcRamDump>(dump, 0, dir);
    const std::string exeAsRam = CoreListing<TAcRamDump>(exe, 0, dir);
    // rfind with position 0 is a starts-with test: the dump's listing begins at 0x80000000 and
    // reaches 0x801FFFFC.
    ASSERT_EQ(dumpAsRam.rfind("        :  80000000  ", 0), 0u);
    ASSERT_NE(dumpAsRam.find("        :  801FFFFC  "), std::string::npos);

    // A null Expected means the command refuses the file, so it must exit with 1 and print
    // nothing.
    const struct {
        std::vector<std::string> Arguments;
        const std::string* Expected; // nullptr: refused
        std::string Err;
    } cases[] = {
        {{dump}, &dumpAsRam, ""},
        {{"--ram", dump}, &dumpAsRam, ""},
        {{"--ram", exe}, &exeAsRam, ""},
        {{"--raw", dump}, nullptr, "kelpo-list: " + dump + ": File Too Large.\n"},
        {{exe}, nullptr, "kelpo-list: " + exe + ": File Too Large.\n"},
    };
    // A dump-sized file with the PS-X magic is taken as an EXE unless --ram is given. As an EXE it
    // then fails the size limit, as --raw does for the plain dump.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, c.Expected ? 0 : 1);
        EXPECT_EQ(run.Err, c.Err);
        // EXPECT_TRUE with == so a mismatch prints a short note instead of two listings of
        // megabytes.
        EXPECT_TRUE(run.Out == (c.Expected ? *c.Expected : "")) << "listings differ";
    }
}

// ELF files by their magic, before a RAM dump's size; --elf refuses what is no ELF file.
TEST(ListCommand, ListsElfFilesAsTheCoreDoes) {
    TTempDir dir;
    // The ELF fixture is copied into the folder, then a second copy is zero-padded to a RAM dump's
    // size. Its magic must still win over the size rule.
    const std::string text = testing::ReadFile(KELPO_SYMBOL_FIXTURES "/program.elf");
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const std::string elf = dir.Write("program.elf", bytes);
    bytes.resize(RamDumpSizes[0]);
    const std::string dumpSized = dir.Write("dump-sized.elf", bytes);
    const std::string raw = dir.Write("data.bin", SomeCode());

    const std::string elfAsElf = CoreListing<TAcElf>(elf, 0, dir);
    const std::string elfAsRaw = CoreListing<TAcFile>(elf, 0, dir);
    const std::string dumpSizedAsElf = CoreListing<TAcElf>(dumpSized, 0, dir);
    // The fixture's symbols name lines: main starts the listing, and score appears at 0x80010040.
    ASSERT_EQ(elfAsElf.rfind("main    :  80010000  ", 0), 0u);
    ASSERT_NE(elfAsElf.find("score   :  80010040  "), std::string::npos);
    // The padding after the ELF contents must not change the listing, so the dump-sized case can
    // share the same expectation.
    ASSERT_EQ(dumpSizedAsElf, elfAsElf);

    const struct {
        std::vector<std::string> Arguments;
        const std::string* Expected; // nullptr: refused
        std::string Err;
    } cases[] = {
        {{elf}, &elfAsElf, ""},
        {{"--elf", elf}, &elfAsElf, ""},
        {{dumpSized}, &dumpSizedAsElf, ""},
        {{"--raw", elf}, &elfAsRaw, ""},
        {{"--elf", raw},
         nullptr,
         "kelpo-list: " + raw + ": Cant load ELF file: not an ELF file.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, c.Expected ? 0 : 1);
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_TRUE(run.Out == (c.Expected ? *c.Expected : "")) << "listings differ";
    }
}

TEST(ListCommand, AlignmentAndOutputFile) {
    TTempDir dir;
    const std::string psx =
        dir.Write("game.exe", MakePsxExe(0x80010000, 24, SomeCode(), 0x80010004));
    // All four allowed alignments are each checked twice: once written to standard output, once to
    // a file with the options after FILE.
    for (const std::uint32_t alignment : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE("alignment " + std::to_string(alignment));
        const std::string expected = CoreListing<TAcFilePSE>(psx, alignment, dir);
        const TRun toStdout = RunLister(dir, {"--align", std::to_string(alignment), psx});
        EXPECT_EQ(toStdout.Status, 0);
        EXPECT_EQ(toStdout.Out, expected);

        // An existing, longer file is replaced, and nothing goes to standard output.
        const std::string out = dir.Write("out.txt", std::string(5000, 'x'));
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
    // Designated initialisers, so every option not named stays at its default.
    const TDecodingOptions all{.Gte = true, .Bios = true, .Pairs = true, .Names = true};
    const std::string withAll = CoreListing<TAcFilePSE>(psx, 0, dir, all);
    const std::string withGte = CoreListing<TAcFilePSE>(psx, 0, dir, {.Gte = true});
    const std::string withBiosPairs =
        CoreListing<TAcFilePSE>(psx, 0, dir, {.Bios = true, .Pairs = true});
    const std::string plain = CoreListing<TAcFilePSE>(psx, 0, dir);
    // withAll turns on all four options. The psx name must give the same listing, as must any
    // split of the four names across several -M options.
    ASSERT_NE(withAll.find("JR t2  ; A(3Fh) printf\r\n"), std::string::npos) << withAll;
    ASSERT_NE(withAll.find("RTPS sf\r\n"), std::string::npos);
    ASSERT_NE(withAll.find("ADDIU a0, a0, 0x2340  ; 0x80012340\r\n"), std::string::npos);
    // The GTE option must change the listing, so the "-M gte" case cannot pass just by matching
    // the plain listing.
    ASSERT_NE(withGte, plain);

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

TEST(ListCommand, UnknownDecodingOptionsGiveAUsageError) {
    TTempDir dir;
    const std::string file = dir.Write("data.bin", std::vector<std::uint8_t>(8));
    // BadName is the exact item reported. A trailing comma or an empty list reports an empty name,
    // "PSX" shows names are case-sensitive, and a space is no separator.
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
        // A bad -M is a usage error: status 2, nothing on standard output, and the full usage
        // lines after the complaint.
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(
            run.Err,
            std::string("kelpo-list: unknown decoding option '") + c.BadName +
                "' in -M (known: gte, bios, pairs, names, psx, simple, struct)\n"
                "Usage: kelpo-list [--raw | --psx | --ram | --elf | --disc | --base ADDRESS]\n"
                "                  [--align N] [-M LIST] [--symbols FILE]... [-o OUT] FILE\n"
                "Try 'kelpo-list --help' for more information.\n");
    }
    const TRun help = RunLister(dir, {"--help"});
    // The trailing spaces require each option name to stand as a word in the help text, not only
    // as part of a longer one.
    for (const char* word : {"-M LIST", "-MLIST", "gte ", "bios ", "pairs ", "names ", "psx "})
        EXPECT_NE(help.Out.find(word), std::string::npos) << word;

    const TRun missing = RunLister(dir, {file, "-M"});
    EXPECT_EQ(missing.Status, 2);
    // starts_with, because the usage text follows the complaint.
    EXPECT_TRUE(missing.Err.starts_with("kelpo-list: -M needs a value\n")) << missing.Err;
}

TEST(ListCommand, HelpExplainsEveryOption) {
    TTempDir dir;
    // Both spellings must exit with 0, leave standard error empty, and mention every option and
    // fact listed below.
    for (const char* option : {"--help", "-h"}) {
        const TRun run = RunLister(dir, {option});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        for (const char* word : {"Usage: kelpo-list",
                                 "--raw",
                                 "--psx",
                                 "--ram",
                                 "--elf",
                                 "--disc",
                                 "--base ADDRESS",
                                 "--disc-file PATH",
                                 "--disc-files",
                                 "--extract PATH",
                                 "Cant read disc image",
                                 "--align N",
                                 "-o OUT",
                                 "PS-X EXE",
                                 "RAM dump",
                                 "2,097,152",
                                 "8,388,608",
                                 "ELF",
                                 "8 MiB",
                                 "pc0",
                                 "standard output",
                                 "Exit status",
                                 "--functions",
                                 "--jump-tables",
                                 "struct",
                                 "; function NAME, SIZE bytes",
                                 "--gas",
                                 "# rebuild: COMMAND"})
            EXPECT_NE(run.Out.find(word), std::string::npos) << word;
    }
}

TEST(ListCommand, VersionIsTheProjects) {
    TTempDir dir;
    // --version answers at once, even with a file name that does not exist after it.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--version"}, {"--version", "no-such-file"}}) {
        const TRun run = RunLister(dir, arguments);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        // Adjacent string literals join, so KELPO_PROJECT_VERSION must expand to a string literal.
        EXPECT_EQ(run.Out, "kelpo-list " KELPO_PROJECT_VERSION "\n");
    }
}

TEST(ListCommand, BadArgumentsGiveAUsageError) {
    TTempDir dir;
    const std::string file = dir.Write("data.bin", std::vector<std::uint8_t>(8));
    // Every complaint is a usage error with status 2 and the same two usage lines. The order of
    // the two names in a conflict does not always follow the command line: "--ram --raw" is
    // reported as "--raw and --ram".
    const struct {
        std::vector<std::string> Arguments;
        const char* Complaint;
    } cases[] = {
        {{}, "no FILE given"},
        {{"--raw"}, "no FILE given"},
        {{"--raw", "--psx", file}, "--raw and --psx cannot be given together"},
        {{"--ram", "--raw", file}, "--raw and --ram cannot be given together"},
        {{"--ram", file, "--psx"}, "--psx and --ram cannot be given together"},
        {{"--elf", "--ram", file}, "--ram and --elf cannot be given together"},
        {{"--align", "4", file}, "--align takes 0, 1, 2 or 3, not '4'"},
        {{"--align", "-1", file}, "--align takes 0, 1, 2 or 3, not '-1'"},
        {{"--align", "12", file}, "--align takes 0, 1, 2 or 3, not '12'"},
        {{file, "--align"}, "--align needs a value"},
        {{file, "-o"}, "-o needs a value"},
        {{file, "-o", ""}, "-o needs a file name"},
        {{"--verbose", file}, "unknown option '--verbose'"},
        {{file, file}, "only one FILE can be listed at a time"},
        {{"--functions", "--xrefs", "0", file}, "--functions and --xrefs cannot be given together"},
        {{"--xrefs", "0", "--jump-tables", file},
         "--xrefs and --jump-tables cannot be given together"},
        {{"--jump-tables", file, "--functions"},
         "--jump-tables and --functions cannot be given together"},
        {{"--gas", "--xrefs", "80010000", file}, "--gas and --xrefs cannot be given together"},
        {{"--align", "1", file, "--gas"}, "--gas and --align cannot be given together"},
        {{"--gas", "-M", "gte", file}, "--gas and -M cannot be given together"},
        {{"--gas", "-Mpsx", file}, "--gas and -M cannot be given together"},
        {{"--functions", file, "--gas"}, "--functions and --gas cannot be given together"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        // Only the complaint differs between cases; the prefix and the usage lines are the same as
        // for a bad -M.
        EXPECT_EQ(run.Err, std::string("kelpo-list: ") + c.Complaint +
                               "\nUsage: kelpo-list [--raw | --psx | --ram | --elf | --disc | "
                               "--base ADDRESS]\n"
                               "                  [--align N] [-M LIST] [--symbols FILE]... "
                               "[-o OUT] FILE\n"
                               "Try 'kelpo-list --help' for more information.\n");
    }
}

// A file that cannot be loaded writes no listing, and creates no output file.
TEST(ListCommand, LoadFailuresGoToStandardError) {
    TTempDir dir;
    // 2,000,001 bytes, one more than the limit the other kinds keep. The PS-X copy gets the magic,
    // so the limit is shown to hold for that kind too.
    const std::string tooLarge = dir.Write("large.bin", std::vector<std::uint8_t>(2'000'001));
    std::vector<std::uint8_t> largePsx = MakePsxExe(0x80010000, 16, {});
    largePsx.resize(2'000'001);
    const std::string tooLargePsx = dir.Write("large.exe", largePsx);
    const std::string missing = (dir.Path() / "missing.bin").string();
    // Opening a directory as the file is reported as "File access denied".
    const std::string folder = dir.Path().string();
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
        {{"--ram", tooLarge},
         tooLarge + ": A RAM dump must be exactly 2,097,152 or 8,388,608 bytes."},
        {{"--ram", missing}, missing + ": File not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "kelpo-list: " + c.Message + "\n");
        // Checked after every case: a load that fails must not have created OUT, even when -o was
        // given.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(ListCommand, WriteFailuresGoToStandardError) {
    TTempDir dir;
    // A short and a long listing: either one must report the same write failure.
    const std::string small = dir.Write("small.bin", std::vector<std::uint8_t>(16, 0x41));
    const std::string large = dir.Write("large.bin", std::vector<std::uint8_t>(400'000, 0x41));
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
        // Out stays empty even in the redirected cases, since the process's output went to the
        // named file.
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "kelpo-list: " + c.Message + "\n");
    }
}

// --gas writes the core's assembly for GNU as, to standard output or whole to -o OUT, for
// each kind of file and after the symbol files' names; a failure keeps the file OUT was.
TEST(ListCommand, GasAssemblyAsTheCoreWritesIt) {
    TTempDir dir;
    // No pc0 is given here, and the images below are loaded without checking Failed; the command's
    // output is compared only with what these same images give.
    const std::string exe = dir.Write("game.exe", MakePsxExe(0x80010000, 24, SomeCode()));
    const std::string raw = dir.Write("data.bin", SomeCode());
    // "a+b" is no plain identifier, and the assert below shows the assembly writes it quoted.
    const std::string symbols = dir.Write("names.sym", "80010000 start\n80010004 a+b\n");
    TAcFilePSE named;
    named.LoadFromFile(exe);
    ASSERT_TRUE(ImportSymbolFile(named, symbols).Imported);
    TAcFile rawImage;
    rawImage.LoadFromFile(raw);
    const std::string namedText = GasAssemblyText(named);
    const std::string rawText = GasAssemblyText(rawImage);
    ASSERT_NE(namedText.find("\"a+b\":"), std::string::npos);
    ASSERT_TRUE(namedText.starts_with("# rebuild: "));

    const std::string out = (dir.Path() / "out.s").string();
    const struct {
        std::vector<std::string> Arguments;
        const std::string* Expected;
        bool ToFile;
    } cases[] = {
        {{"--gas", "--symbols", symbols, exe}, &namedText, false},
        {{exe, "--symbols", symbols, "--gas", "-o", out}, &namedText, true},
        {{"--raw", "--gas", raw}, &rawText, false},
        {{"--gas", raw, "-o", out}, &rawText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(c.ToFile ? testing::ReadFile(out) : run.Out, *c.Expected);
    }
    // A write failure under --gas is reported like the listing's, with status 1.
    const TRun full = RunLister(dir, {"--gas", raw, "-o", "/dev/full"});
    EXPECT_EQ(full.Status, 1);
    EXPECT_EQ(full.Err, "kelpo-list: /dev/full: Disk full\n");
}

// Symbol files given with --symbols, in order: the listing is the one the core writes
// after the same imports.
TEST(ListCommand, SymbolFilesNameTheLines) {
    TTempDir dir;
    const std::string exe =
        dir.Write("game.exe", MakePsxExe(0x80010000, 0x20, SomeCode(), 0x80010000));
    // A linker map with CRLF lines and a file in Kelpo's own format. The second names 0x80010004
    // again and adds a comment at 0x80010008.
    const std::string map =
        dir.Write("game.map", std::string("  Address  Names in address order\r\n"
                                          " 80010000 main\r\n"
                                          " 80010004 call\r\n"));
    const std::string mine = dir.Write("mine.sym", std::string(";@kelpo\n"
                                                               "80010004 my_call\n"
                                                               ";@80010008 the delay slot\n"));
    // The map comes before the file and the user's file after it. The core is given them in that
    // same order, and its listing must equal the command's output.
    const TRun run = RunLister(dir, {"--symbols", map, exe, "--symbols", mine});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");

    auto image = std::make_unique<TAcFilePSE>();
    image->LoadFromFile(exe);
    ASSERT_TRUE(ImportSymbolFile(*image, map).Imported);
    ASSERT_TRUE(ImportSymbolFile(*image, mine).Imported);
    TR3000 decoder;
    const std::string core = (dir.Path() / "core.txt").string();
    SaveListing(core, *image, decoder, 0);
    EXPECT_EQ(run.Out, testing::ReadFile(core));
    // Names are padded to eight characters before the colon; the first 34 characters cover the
    // name, the address and the start of the first instruction.
    EXPECT_EQ(run.Out.substr(0, 34), "main    :  80010000  ...' ADDIU sp");
    EXPECT_NE(run.Out.find("my_call :  80010004"), std::string::npos);
    EXPECT_NE(run.Out.find("NOOP  ; the delay slot\r\n"), std::string::npos);

    // Applied in the order given: the map's name for 80010004 comes last and shows, the
    // user's own still winning.
    const std::string later = dir.Write("later.sym", std::string("80010000 entry\n"));
    // Both runs import a name for 0x80010000. Whichever file comes last gives the name shown:
    // "entry" after the map, "main" when the order is reversed.
    const TRun again = RunLister(dir, {"--symbols", map, "--symbols", later, exe});
    EXPECT_EQ(again.Out.substr(0, 8), "entry   ");
    const TRun reversed = RunLister(dir, {"--symbols", later, "--symbols", map, exe});
    EXPECT_EQ(reversed.Out.substr(0, 8), "main    ");
}

TEST(ListCommand, SymbolFileProblemsGoToStandardError) {
    TTempDir dir;
    const std::string exe =
        dir.Write("game.exe", MakePsxExe(0x80010000, 0x20, SomeCode(), 0x80010000));
    // The second line has an address and no name; the lines before and after it still import.
    const std::string odd =
        dir.Write("odd.sym", std::string("80010000 main\n80010004\n80010008 x\n"));
    // Skipped lines only warn: status 0, the count and the file's line number on standard error,
    // and a listing that uses the names imported.
    const TRun skipped = RunLister(dir, {"--symbols", odd, exe});
    EXPECT_EQ(skipped.Status, 0);
    EXPECT_EQ(skipped.Err, "kelpo-list: odd.sym (address list): 2 names imported.\n"
                           "1 line skipped:\nodd.sym:2: no name after the address\n");
    EXPECT_EQ(skipped.Out.substr(0, 8), "main    ");

    const std::string letter = dir.Write("letter.txt", std::string("Dear reader,\nhello.\n"));
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } cases[] = {
        // Named by the path as given, which says where it was looked for.
        {{"--symbols", letter, exe},
         letter + ": nothing imported: not a symbol file of a format Kelpo reads (address lists, "
                  "linker map files, symbol_addrs.txt, nm output, ELF and MND files)."},
        {{"--symbols", (dir.Path() / "none.sym").string(), exe},
         (dir.Path() / "none.sym").string() + ": nothing imported: File not found."},
        {{"--symbols", dir.Path().string(), exe},
         dir.Path().string() + ": nothing imported: File access denied."},
    };
    // Each failure is tried with -o: status 1, the message naming the path, and no OUT created, so
    // a symbol file is read before the listing is written.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const std::string out = (dir.Path() / "out.txt").string();
        std::vector<std::string> arguments = c.Arguments;
        arguments.insert(arguments.end(), {"-o", out});
        const TRun run = RunLister(dir, arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "kelpo-list: " + c.Message + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    // A trailing --symbols lacks a value, while an empty one lacks a file name. The two messages
    // share their first 30 characters, so comparing 33 tells them apart.
    for (const auto& arguments : {std::vector<std::string>{exe, "--symbols"},
                                  std::vector<std::string>{"--symbols", "", exe}}) {
        const TRun run = RunLister(dir, arguments);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err.substr(0, 33), arguments[0] == exe ? "kelpo-list: --symbols needs a val"
                                                             : "kelpo-list: --symbols needs a fil");
    }
    const TRun help = RunLister(dir, {"--help"});
    EXPECT_NE(help.Out.find("--symbols SYMFILE"), std::string::npos);
}

// --xrefs prints the lines of the words that refer to the address, as the list window shows
// them, from a small hand-assembled program: a JAL, a branch and a LUI pair to 0x80010040.
TEST(ListCommand, CrossReferencesOfAnAddress) {
    using namespace testing::mips;
    TTempDir dir;
    constexpr std::uint32_t load = 0x80010000;
    constexpr std::uint32_t target = load + 0x40;
    // Three kinds of reference to 0x80010040: a call, a branch, and a LUI/ADDIU pair. The call at
    // 0x18 goes to 0x80010044 instead, so it must not be counted.
    const std::vector<std::uint32_t> words = {Jal(target),                   // 0x00
                                              Nop,                           // 0x04
                                              Beq(zr, zr, load + 8, target), // 0x08
                                              Nop,                           // 0x0C
                                              Lui(a0, 0x8001),               // 0x10
                                              Addiu(a0, a0, 0x40), // 0x14: the pair 0x80010040
                                              Jal(target + 4),     // 0x18: another address
                                              Nop};
    std::vector<std::uint8_t> text;
    // Each word is stored low byte first, then the text is zero-filled to 0x80 bytes so the table
    // ends in NOPs.
    for (const std::uint32_t word : words)
        for (int k = 0; k < 4; ++k)
            text.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
    text.resize(0x80, 0);
    const std::string exe = dir.Write("refs.exe", MakePsxExe(load, 0x80, text, load));

    TAcFilePSE image;
    image.LoadFromFile(exe);
    ASSERT_FALSE(image.Failed);
    // Builds the expected output with the same line builder the core uses, each line ended by CRLF
    // as in a listing.
    const auto lines = [&](std::initializer_list<std::uint32_t> at, const TDecodingOptions& o) {
        TR3000 decoder;
        std::string all, line;
        for (const std::uint32_t address : at) {
            BuildListingLine(line, image, decoder, address, o);
            all += line + "\r\n";
        }
        return all;
    };
    TDecodingOptions pairs;
    pairs.Pairs = true;
    const struct {
        std::vector<std::string> Arguments;
        std::string Out;
    } cases[] = {
        {{"--xrefs", "80010040", exe}, lines({load, load + 8, load + 0x14}, {})},
        {{"--xrefs", "0x80010040", "-M", "pairs", exe},
         lines({load, load + 8, load + 0x14}, pairs)},
        {{"--xrefs", "0X80010044", exe}, lines({load + 0x18}, {})},
        {{"--xrefs", "80010048", exe}, ""},
        // The words at the lowest address + 4k, whatever --align says.
        {{"--align", "2", "--xrefs", "80010044", exe}, lines({load + 0x18}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, c.Out);
    }
    const std::string out = (dir.Path() / "refs.txt").string();
    EXPECT_EQ(RunLister(dir, {"--xrefs", "80010044", exe, "-o", out}).Status, 0);
    // With -o the same lines go to the file instead of standard output.
    EXPECT_EQ(testing::ReadFile(out), lines({load + 0x18}, {}));

    // Rejected: no digits, a prefix with no digits, nine digits, a non-hex digit, a symbol name, a
    // sign, and a leading space.
    for (const char* bad : {"", "0x", "123456789", "8001004G", "=main", "-1", " 80010040"}) {
        SCOPED_TRACE(bad);
        const TRun run = RunLister(dir, {"--xrefs", bad, exe});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with(std::string("kelpo-list: --xrefs takes an address of up "
                                                    "to eight hexadecimal digits, not '") +
                                        bad + "'\n"))
            << run.Err;
    }
    EXPECT_EQ(RunLister(dir, {exe, "--xrefs"}).Status, 2);
    EXPECT_NE(RunLister(dir, {"--help"}).Out.find("--xrefs ADDRESS"), std::string::npos);
}

} // namespace
} // namespace kelpo

namespace kelpo {
namespace {

// A PS-X EXE at 0x80010000 whose pc0 calls a function that switches through a jump table;
// the header names its first word t_addr, which outranks the found names.
std::string StructureProgram(const TTempDir& dir) {
    // Words 4 to 10 load 0x80010038 into v1, scale a0 by four, load the entry, and jump through
    // it. Words 14 and 15 are the two-entry table, both pointing at word 12 (0x80010030).
    constexpr std::uint32_t base = 0x80010000;
    const std::vector<std::uint32_t> words = {
        0x0C004004, // 0: JAL 0x80010010
        0,          // 1
        0x03E00008, // 2: JR ra
        0,          // 3
        0x3C038001, // 4: LUI v1, 0x8001
        0x24630038, // 5: ADDIU v1, v1, 0x0038
        0x00044080, // 6: SLL t0, a0, 2
        0x01034021, // 7: ADDU t0, t0, v1
        0x8D080000, // 8: LW t0, 0(t0)
        0,          // 9
        0x01000008, // 10: JR t0
        0,          // 11
        0x03E00008, // 12: JR ra
        0x24020001, // 13: ADDIU v0, zr, 1
        base + 4 * 12,
        base + 4 * 12, // 14: the table
    };
    // Stored little-endian, 64 bytes, with the load address, the pc0 and the size passed to
    // MakePsxExe.
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t word : words)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
    return dir.Write("switch.exe",
                     MakePsxExe(base, static_cast<std::uint32_t>(bytes.size()), bytes, base));
}

TEST(ListCommand, FunctionsAndJumpTables) {
    TTempDir dir;
    const std::string exe = StructureProgram(dir);
    // Three functions: 0x80010000 of 8 bytes, the lone return at 0x80010008 of 8 bytes, and the
    // switch at 0x80010010 of 0x28 bytes, which stops where the table begins. The table line gives
    // its address, two entries, the JR t0 at 0x80010028 that uses it, and each target.
    const struct {
        std::vector<std::string> Arguments;
        const char* Out;
    } cases[] = {
        {{"--functions", exe},
         "80010000 00000008 t_addr\n80010008 00000008 func_80010008\n"
         "80010010 00000028 func_80010010\n"},
        {{"--jump-tables", exe}, "80010038 2 80010028 80010030 80010030\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(dir, c.Arguments);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, c.Out);
    }
    // A name from a symbol file wins over the found one.
    const std::string symbols = dir.Write("names.sym", std::string("80010010 dispatch\n"));
    // Only the third function is renamed; t_addr from the header keeps its place.
    const TRun named = RunLister(dir, {"--functions", "--symbols", symbols, exe});
    EXPECT_EQ(named.Out, "80010000 00000008 t_addr\n80010008 00000008 func_80010008\n"
                         "80010010 00000028 dispatch\n");
    // -M struct: the function's first line says so, the table's words are its targets.
    const TRun listed = RunLister(dir, {"-M", "struct", exe});
    // The label column holds eight characters, so the longer names appear cut short. The size in
    // bytes matches the 0x28 from --functions.
    EXPECT_NE(listed.Out.find("func_800:  80010010  ...< LUI v1, 0x8001  ; function "
                              "func_80010010, 40 bytes\r\n"),
              std::string::npos)
        << listed.Out;
    EXPECT_NE(listed.Out.find("jtbl_800:  80010038  0... .word 0x80010030\r\n"), std::string::npos);
    // With it, the references to the case are the table's entries too, after the words.
    const TRun references = RunLister(dir, {"-M", "struct", "--xrefs", "80010030", exe});
    // Only -M struct makes the table's entries count as references. No instruction names
    // 0x80010030, so without it the output is empty.
    EXPECT_EQ(references.Out, "jtbl_800:  80010038  0... .word 0x80010030\r\n"
                              "        :  8001003C  0... .word 0x80010030\r\n");
    EXPECT_EQ(RunLister(dir, {"--xrefs", "80010030", exe}).Out, "");
    // Without it, the lister's listing is the one it always was.
    EXPECT_EQ(RunLister(dir, {exe}).Out, CoreListing<TAcFilePSE>(exe, 0, dir));
}

} // namespace
} // namespace kelpo
