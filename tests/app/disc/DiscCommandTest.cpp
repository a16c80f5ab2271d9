// kelpo-list on disc images: a tree of files made into a .iso by genisoimage, and the same
// disc as raw MODE2/2352 sectors with a CUE sheet and alone. The file list is the one
// isoinfo -l prints, every file extracted equals its source, and the listings of the boot
// executable and of any file equal those of the same file extracted and listed alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "DiscTools.h"
#include "support/IsoBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

using TRun = testing::TProgramRun;

// A negative Status means the program could not be run. That is reported as a failure, but the run
// is still returned so the caller's checks fail with it.
TRun RunLister(const TTempDir& dir, const std::vector<std::string>& arguments) {
    TRun run = testing::RunProgram(KELPO_LIST_PROGRAM, arguments, dir.Path().string());
    if (run.Status < 0) ADD_FAILURE() << run.Err;
    return run;
}

// Appends each word low byte first, so 0x27BDFFE8 becomes E8 FF BD 27.
void PutWords(std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint32_t> words) {
    for (const std::uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

// Two functions, one calling the other, and a string: something for -M and --functions.
std::vector<std::uint8_t> BootCode() {
    // Twelve words followed by the thirteen characters of the path, 61 bytes in all, then padded
    // with zeros to 0x800.
    std::vector<std::uint8_t> code;
    PutWords(code, {0x27BDFFE8, 0xAFBF0010, 0x0C004008, 0x00000000, 0x8FBF0010, 0x03E00008,
                    0x27BD0018, 0x00000000, 0x3C028001, 0x24420040, 0x03E00008, 0x00000000});
    for (const char c : std::string("\\DATA\\A.BIN;1"))
        code.push_back(static_cast<std::uint8_t>(c));
    code.resize(0x800, 0);
    return code;
}

// Files by path.
using TTree = std::map<std::string, std::vector<std::uint8_t>>;

// Seven files: a SYSTEM.CNF naming the boot executable with CRLF line ends, and data of 3000
// bytes, none, exactly 2048 bytes and 70000 bytes, two of them in nested folders.
TTree GameTree() {
    TTree tree;
    const std::string cnf = "BOOT = cdrom:\\SLUS_000.01;1\r\nTCB = 4\r\n";
    tree["SYSTEM.CNF"] = {cnf.begin(), cnf.end()};
    tree["SLUS_000.01"] = testing::MakePsxExe(0x80010000, 0x800, BootCode(), 0x80010000);
    tree["DATA/A.BIN"] = testing::Counting(3000, 1);
    tree["DATA/OVL/OVERLAY.BIN"] = BootCode();
    tree["DATA/OVL/ZERO.DAT"] = {};
    tree["DATA/SECTOR.BIN"] = testing::Counting(2048, 7);
    tree["README.TXT"] = testing::Counting(70000, 3);
    return tree;
}

// SetUp writes the tree to disk and builds an ISO from it with MakeIso, then wraps the ISO as raw
// sectors. Images then holds three forms of one disc: the .iso, a CUE sheet naming game.bin, and
// the raw image with no sheet. Each test runs against every form.
class DiscCommand : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, bytes] : Tree) {
            const std::filesystem::path file = Dir.Path() / "tree" / path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        Iso = (Dir.Path() / "game.iso").string();
        // If building the ISO fails, ASSERT stops the test here, so no test body runs without an
        // image.
        ASSERT_TRUE(testing::MakeIso((Dir.Path() / "tree").string(), Iso));
        const std::vector<std::uint8_t> raw = testing::WrapIsoAsRaw(testing::ReadBytes(Iso));
        Dir.Write("game.bin", raw);
        Images = {Iso, Dir.Write("game.cue", testing::CueText("game.bin")),
                  Dir.Write("lone.img", raw)};
    }

    // The file of the tree written alone, for listing.
    std::string Loose(const std::string& path) const {
        // The loose copy is named after the last path component, so two tree files with the same
        // file name would write to the same loose file.
        return Dir.Write("loose-" + std::filesystem::path(path).filename().string(), Tree.at(path));
    }

    TTempDir Dir;
    TTree Tree = GameTree();
    std::string Iso;
    std::vector<std::string> Images;
};

// The expected text has one "LBA size path" line per file from isoinfo, with folders skipped. The
// count check makes sure each tree file shows up exactly once.
TEST_F(DiscCommand, FileListIsWhatIsoinfoPrints) {
    std::string expected;
    for (const testing::TIsoinfoEntry& entry : testing::IsoinfoList(Iso)) {
        if (entry.Folder) continue;
        expected +=
            std::to_string(entry.Lba) + " " + std::to_string(entry.Size) + " " + entry.Path + "\n";
    }
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'),
              static_cast<std::ptrdiff_t>(Tree.size()));
    for (const std::string& image : Images) {
        SCOPED_TRACE(image);
        const TRun run = RunLister(Dir, {"--disc-files", image});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, expected);
        const std::string out = (Dir.Path() / "list.txt").string();
        // With -o, the same text must land in the file.
        EXPECT_EQ(RunLister(Dir, {"--disc-files", "-o", out, image}).Status, 0);
        EXPECT_EQ(testing::ReadFile(out), expected);
    }
}

TEST_F(DiscCommand, EveryExtractedFileEqualsItsSource) {
    for (const std::string& image : Images) {
        // Each file is extracted to standard output and compared byte for byte, the empty ZERO.DAT
        // included.
        for (const auto& [path, bytes] : Tree) {
            SCOPED_TRACE(image + " " + path);
            const TRun run = RunLister(Dir, {"--extract", path, image});
            EXPECT_EQ(run.Status, 0);
            EXPECT_EQ(run.Err, "");
            EXPECT_EQ(run.Out, std::string(bytes.begin(), bytes.end()));
        }
        // Names as a game writes them, to a file.
        const std::string out = (Dir.Path() / "a.out").string();
        // Lower case, backslashes and a ";1" version suffix must still find DATA/A.BIN.
        const TRun run = RunLister(Dir, {"--extract", "\\data\\a.bin;1", "-o", out, image});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(testing::ReadBytes(out), Tree.at("DATA/A.BIN"));
    }
}

// The disc lists as its boot executable extracted lists, with whatever options are given;
// a disc file as the same file alone, in the kind told or detected, or raw at a base.
TEST_F(DiscCommand, ListingsEqualThoseOfTheFilesExtracted) {
    // Loose copies of the boot executable and the overlay, listed alone as the reference output.
    const std::string boot = Loose("SLUS_000.01");
    const std::string overlay = Loose("DATA/OVL/OVERLAY.BIN");
    const struct {
        std::vector<std::string> OnDisc;
        std::vector<std::string> Alone;
        std::string File;
    } cases[] = {
        {{"--disc"}, {}, boot},
        {{}, {}, boot},
        {{"-M", "psx,struct"}, {"-M", "psx,struct"}, boot},
        {{"--functions"}, {"--functions"}, boot},
        {{"--xrefs", "80010020"}, {"--xrefs", "80010020"}, boot},
        {{"--disc", "--align", "2"}, {"--align", "2"}, boot},
        {{"--disc-file", "slus_000.01"}, {}, boot},
        {{"--disc-file", "SLUS_000.01", "--raw"}, {"--raw"}, boot},
        {{"--disc-file", "DATA/OVL/OVERLAY.BIN"}, {}, overlay},
        {{"--disc-file", "DATA/OVL/OVERLAY.BIN", "--base", "0x80100000"},
         {"--base", "80100000"},
         overlay},
        {{"--base", "80100000", "--disc-file", "/data/ovl/overlay.bin;1", "-M", "pairs"},
         {"--raw", "--base", "0x80100000", "-M", "pairs"},
         overlay},
    };
    // The image is appended to the on-disc arguments and the loose file to the others, and both
    // outputs must match. The cases show that --base is accepted with or without 0x and that a
    // disc path may be given in any case.
    for (const std::string& image : Images) {
        for (const auto& c : cases) {
            SCOPED_TRACE(image + " " + ::testing::PrintToString(c.OnDisc));
            std::vector<std::string> onDisc = c.OnDisc;
            onDisc.push_back(image);
            std::vector<std::string> alone = c.Alone;
            alone.push_back(c.File);
            const TRun fromDisc = RunLister(Dir, onDisc);
            const TRun fromFile = RunLister(Dir, alone);
            EXPECT_EQ(fromDisc.Status, 0);
            EXPECT_EQ(fromDisc.Err, "");
            ASSERT_EQ(fromFile.Status, 0) << fromFile.Err;
            EXPECT_FALSE(fromFile.Out.empty());
            EXPECT_EQ(fromDisc.Out, fromFile.Out);
        }
    }
    // --base places the bytes: the overlay's first word at the address given.
    const TRun placed = RunLister(Dir, {"--base", "80100000", overlay});
    // The address column starts 11 characters into a line, after eight spaces, a colon and two
    // spaces, so the first line must show 80100000 there.
    EXPECT_EQ(placed.Out.substr(0, placed.Out.find('\n')).find("80100000"), 11u) << placed.Out;
    // An overlay takes the main executable's names: its call into it is named.
    const std::string names = Dir.Write("main.sym", std::string("80010020 callee\n"));
    // main.sym names 0x80010020 "callee". With the overlay placed at 0x80100000, its word at
    // offset 8 is the JAL that must show that name.
    const TRun named = RunLister(Dir, {"--disc-file", "DATA/OVL/OVERLAY.BIN", "--base", "80100000",
                                       "--symbols", names, "-M", "names", Iso});
    EXPECT_EQ(named.Status, 0) << named.Err;
    EXPECT_NE(named.Out.find("80100008  .@.. JAL 0x80010020 <callee>"), std::string::npos)
        << named.Out.substr(0, 400);
}

// Bad images fail with what and where and exit status 1; bad arguments exit with 2.
TEST_F(DiscCommand, ProblemsAreToldWithTheirExitStatus) {
    // The CUE sheet names a .bin that does not exist, and the error must name that file.
    const std::string missingBin = Dir.Write("missing.cue", testing::CueText("nothere.bin"));
    // A track of type MODE2/2336 is refused, and the message names the mode.
    const std::string audio =
        Dir.Write("audio.cue", std::string("FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2336\n"
                                           "    INDEX 01 00:00:00\n"));
    const std::string junk = Dir.Write("junk.bin", testing::Counting(40000));
    std::vector<std::uint8_t> truncated = testing::ReadBytes(Dir.Path() / "game.bin");
    // 16 whole raw sectors plus 100 bytes: 2352 * 16 + 100 = 37732 bytes.
    truncated.resize(2352 * 16 + 100);
    const std::string cut = Dir.Write("cut.img", truncated);
    const struct {
        std::vector<std::string> Arguments;
        int Status;
        std::string Says; // in standard error
    } cases[] = {
        {{"--disc", missingBin}, 1, "Cant read disc image: "},
        {{"--disc-files", missingBin}, 1, "nothere.bin"},
        {{"--disc", audio}, 1, "MODE2/2336"},
        {{"--disc", junk}, 1, "Cant read disc image: "},
        {{"--disc-files", cut}, 1, "Cant read disc image: "},
        {{"--extract", "NOPE.BIN", Iso}, 1, "NOPE.BIN: no such file on the disc"},
        {{"--disc-file", "NOPE.BIN", Iso}, 1, "NOPE.BIN: no such file on the disc"},
        {{"--extract", "DATA", Iso}, 1, "DATA"},
        {{"--disc-files", "--raw", Iso}, 2, "--disc-files and --raw cannot be given together"},
        {{"--disc-files", "--extract", "A", Iso}, 2, "cannot be given together"},
        {{"--extract", "A", "--base", "0", Iso}, 2, "--extract and --base cannot be given"},
        {{"--disc", "--psx", Iso}, 2, "--psx and --disc cannot be given together"},
        {{"--disc", "--base", "100", Iso}, 2, "--disc and --base cannot be given together"},
        {{"--psx", "--base", "100", Iso}, 2, "--psx and --base cannot be given together"},
        {{"--base", "0x123456789", Iso}, 2, "--base takes an address"},
        {{"--base", "xyz", Iso}, 2, "--base takes an address"},
        {{"--extract"}, 2, "--extract needs a value"},
        {{"--disc-file", "", Iso}, 2, "--disc-file needs a path on the disc"},
    };
    // A problem with the image gives status 1 and a usage problem gives 2; standard error must
    // hold the words, and nothing goes to standard output.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const TRun run = RunLister(Dir, c.Arguments);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

// A Form 2 file is extracted as 2,336 bytes a sector and refused as code.
TEST_F(DiscCommand, Form2FilesExtractWholeSectorsAndAreNotCode) {
    // MOVIE.STR holds two sectors of 2048 data bytes and is added as an XA Form 2 file.
    testing::TIsoBuilder builder;
    builder.AddFile("PSX.EXE", testing::MakePsxExe(0x80010000, 0x800, BootCode()));
    builder.AddFile("MOVIE.STR", testing::Counting(2 * 2048, 5), testing::XaForm2File);
    const testing::TIsoImage layout = builder.Build();
    // The raw image is written with the movie's first sector number and the one after it.
    const std::uint32_t first = layout.Placed.at("MOVIE.STR").Lba;
    layout.WriteRaw((Dir.Path() / "xa.bin").string(), {first, first + 1});
    const std::string image = Dir.Write("xa.cue", testing::CueText("xa.bin"));
    const TRun extracted = RunLister(Dir, {"--extract", "MOVIE.STR", image});
    EXPECT_EQ(extracted.Status, 0) << extracted.Err;
    // Two sectors at 2336 bytes each: 4672 bytes.
    EXPECT_EQ(extracted.Out.size(), 2u * 2336);
    const TRun listed = RunLister(Dir, {"--disc-file", "MOVIE.STR", image});
    // The same file given to --disc-file is refused with status 1, a message naming Form 2 and no
    // listing.
    EXPECT_EQ(listed.Status, 1);
    EXPECT_NE(listed.Err.find("Form 2"), std::string::npos) << listed.Err;
    EXPECT_EQ(listed.Out, "");
}

} // namespace
} // namespace kelpo
