// Discs made by genisoimage from a tree of files, read in every form Kelpo opens (a .iso,
// raw MODE2 and MODE1 sectors with a CUE sheet, a lone raw image, a MODE1/2048 sheet over
// the .iso): the file list equals what isoinfo -l prints, every extracted file equals its
// source byte for byte, and SYSTEM.CNF names the boot executable. The raw sectors come
// from the tests' own wrapper, which bchunk turns back into the same ISO.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "DiscTools.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscExtract.h"
#include "formats/disc/DiscFileRead.h"
#include "support/IsoBuilder.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

// Files by path; a path ending in '/' is an empty folder.
using TTree = std::map<std::string, std::vector<std::uint8_t>>;

std::size_t FileCount(const TTree& tree) {
    std::size_t count = 0;
    for (const auto& item : tree)
        count += item.first.back() == '/' ? 0 : 1;
    return count;
}

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// A game's files: SYSTEM.CNF and its executable in the root, nested folders, files of 0,
// 2,048 and 2,049 bytes, a folder whose records fill three sectors, an empty folder and
// one six deep. Names are level-1 names already, so the disc's paths are the tree's.
TTree GameTree() {
    TTree tree;
    tree["SYSTEM.CNF"] = Text("BOOT = cdrom:\\SLUS_000.01;1\r\nTCB = 4\r\nEVENT = 10\r\n"
                              "STACK = 801FFFF0\r\n");
    tree["SLUS_000.01"] =
        testing::MakePsxExe(0x80010000, 0x3000, testing::Counting(0x3000, 5), 0x80010000);
    tree["NOEXT"] = Text("a name without an extension\n");
    tree["DATA/A.BIN"] = testing::Counting(3000);
    tree["DATA/SECTOR.BIN"] = testing::Counting(2048, 7);
    tree["DATA/SUB/BIG.STR"] = testing::Counting(70000, 3);
    tree["DATA/SUB/ZERO.DAT"] = {};
    tree["DATA/SUB/ONEMORE.BIN"] = testing::Counting(2049, 9);
    for (int i = 0; i < 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "MANY/F%03d.BIN", i);
        tree[name] =
            testing::Counting(static_cast<std::size_t>(i * 37), static_cast<std::uint8_t>(i));
    }
    tree["DEEP/L1/L2/L3/L4/L5/END.BIN"] = Text("deep\n");
    tree["EMPTY/"] = {};
    return tree;
}

// Names a level-1 disc cannot hold, kept as they are by genisoimage -U: lower case, several
// dots, blanks, a ';' that is no version, no versions at all.
TTree OddTree() {
    TTree tree;
    tree["readme"] = Text("lower case, no dot\n");
    tree["lower.case.name.txt"] = Text("several dots\n");
    tree["a;b"] = Text("a semicolon that is no version\n");
    tree["Sub Dir/with space #1~.bin"] = testing::Counting(5000, 1);
    tree["Sub Dir/deep/deeper/end.dat"] = Text("end\n");
    tree["Sub Dir/empty/"] = {};
    tree["PSX.EXE"] = testing::MakePsxExe(0x80020000, 0x800, testing::Counting(0x800), 0x80020000);
    return tree;
}

void WriteTree(const std::filesystem::path& root, const TTree& tree) {
    for (const auto& [path, bytes] : tree) {
        const std::filesystem::path file = root / path;
        if (path.back() == '/') {
            std::filesystem::create_directories(file);
            continue;
        }
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
}

struct TForm {
    const char* Name;
    // Writes the image of this form beside the .iso and returns the name to open.
    std::string (*Make)(const TTempDir& dir, const std::vector<std::uint8_t>& iso);
};

const TForm Forms[] = {
    {"iso", [](const TTempDir& dir,
               const std::vector<std::uint8_t>& iso) { return dir.Write("game.iso", iso); }},
    {"MODE2/2352 sheet",
     [](const TTempDir& dir, const std::vector<std::uint8_t>& iso) {
         dir.Write("game.bin", testing::WrapIsoAsRaw(iso, 2));
         return dir.Write("game.cue", testing::CueText("game.bin"));
     }},
    {"MODE1/2352 sheet",
     [](const TTempDir& dir, const std::vector<std::uint8_t>& iso) {
         dir.Write("mode1.bin", testing::WrapIsoAsRaw(iso, 1));
         return dir.Write("mode1.cue", testing::CueText("mode1.bin", "MODE1/2352"));
     }},
    {"lone raw image",
     [](const TTempDir& dir, const std::vector<std::uint8_t>& iso) {
         return dir.Write("lone.img", testing::WrapIsoAsRaw(iso, 2));
     }},
    {"MODE1/2048 sheet",
     [](const TTempDir& dir, const std::vector<std::uint8_t>& iso) {
         dir.Write("cooked.iso", iso);
         return dir.Write("cooked.cue", testing::CueText("cooked.iso", "MODE1/2048"));
     }},
};

class GenisoimageTest : public ::testing::TestWithParam<bool> {
protected:
    // The tree and the .iso genisoimage made of it (with -U for the odd names).
    void SetUp() override {
        Tree = GetParam() ? OddTree() : GameTree();
        WriteTree(Dir.Path() / "tree", Tree);
        IsoName = (Dir.Path() / "made.iso").string();
        ASSERT_TRUE(
            testing::MakeIso((Dir.Path() / "tree").string(), IsoName, GetParam() ? "-U" : ""));
        Iso = testing::ReadBytes(IsoName);
        Expected = testing::IsoinfoList(IsoName);
        ASSERT_FALSE(Expected.empty());
    }

    TTempDir Dir;
    TTree Tree;
    std::string IsoName;
    std::vector<std::uint8_t> Iso;
    std::vector<testing::TIsoinfoEntry> Expected;
};

std::vector<testing::TIsoinfoEntry> Listed(const TDisc& disc) {
    std::vector<testing::TIsoinfoEntry> listed;
    for (const TDiscEntry& entry : disc.Entries())
        listed.push_back({entry.Path, entry.Lba, entry.Size, entry.Folder});
    return listed;
}

TEST_P(GenisoimageTest, EveryFormListsWhatIsoinfoListsAndExtractsTheSourceFiles) {
    // Every file and folder of the tree is on the disc, and nothing else.
    std::size_t files = 0;
    for (const auto& entry : Expected)
        files += entry.Folder ? 0 : 1;
    EXPECT_EQ(files, FileCount(Tree));

    for (const TForm& form : Forms) {
        SCOPED_TRACE(form.Name);
        const std::string image = form.Make(Dir, Iso);
        TDisc disc;
        ASSERT_EQ(disc.Open(image), "");
        EXPECT_TRUE(disc.Problems().empty()) << disc.Problems().front();
        EXPECT_EQ(Listed(disc), Expected);
        for (const TDiscEntry& entry : disc.Entries()) {
            EXPECT_TRUE(entry.Xa) << entry.Path;
            EXPECT_NE(entry.XaAttributes & (entry.Folder ? XaDirectory : XaForm1), 0) << entry.Path;
            EXPECT_FALSE(entry.Form2()) << entry.Path;
            if (entry.Parent >= 0) {
                const TDiscEntry& parent = disc.Entries()[static_cast<std::size_t>(entry.Parent)];
                EXPECT_TRUE(parent.Folder);
                EXPECT_EQ(entry.Path, parent.Path + "/" + std::string(entry.Name()));
            } else {
                EXPECT_EQ(entry.Path.find('/'), std::string::npos);
            }
        }

        TTempDir out;
        const TExtractReport report =
            ExtractAllDiscFiles(disc.Sectors(), disc.Entries(), out.Path().string());
        EXPECT_TRUE(report.Problems.empty()) << report.Problems.front();
        EXPECT_EQ(report.Files, FileCount(Tree));
        for (const auto& [path, bytes] : Tree) {
            if (path.back() == '/')
                EXPECT_TRUE(std::filesystem::is_empty(out.Path() / path)) << path;
            else
                EXPECT_EQ(testing::ReadBytes((out.Path() / path).string()), bytes) << path;
        }
        for (const auto& entry : Expected) {
            if (entry.Folder) {
                EXPECT_TRUE(std::filesystem::is_directory(out.Path() / entry.Path)) << entry.Path;
            }
        }
    }
}

TEST_P(GenisoimageTest, SystemCnfNamesTheBootExecutable) {
    TDisc disc;
    ASSERT_EQ(disc.Open(Forms[1].Make(Dir, Iso)), "");
    const std::string boot = GetParam() ? "PSX.EXE" : "SLUS_000.01";
    EXPECT_EQ(disc.HasSystemCnf(), !GetParam());
    EXPECT_EQ(disc.BootPath(), boot);
    const TDiscEntry* entry = disc.BootEntry();
    ASSERT_NE(entry, nullptr);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadDiscFile(disc.Sectors(), *entry, TDiscReading::Code, 2'000'000, bytes), "");
    EXPECT_EQ(bytes, Tree.at(boot));
    if (!GetParam()) {
        const auto& cnf = Tree.at("SYSTEM.CNF");
        EXPECT_EQ(disc.SystemCnfText(), std::string(cnf.begin(), cnf.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, GenisoimageTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "OddNames" : "Game";
                         });

class GameDiscTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTree(Dir.Path() / "tree", GameTree());
        IsoName = (Dir.Path() / "game.iso").string();
        ASSERT_TRUE(testing::MakeIso((Dir.Path() / "tree").string(), IsoName));
        Iso = testing::ReadBytes(IsoName);
    }
    // The byte where a record with this identifier begins in the folder at lba.
    std::size_t RecordOf(std::uint32_t folderLba, const std::string& identifier) const {
        const std::size_t folder = static_cast<std::size_t>(folderLba) * 2048;
        for (std::size_t at = folder; at < folder + 2048 && Iso[at] != 0; at += Iso[at])
            if (std::string(Iso.begin() + static_cast<std::ptrdiff_t>(at) + 33,
                            Iso.begin() + static_cast<std::ptrdiff_t>(at) + 33 + Iso[at + 32]) ==
                identifier)
                return at;
        ADD_FAILURE() << identifier << " not found";
        return 0;
    }

    TTempDir Dir;
    std::string IsoName;
    std::vector<std::uint8_t> Iso;
};

TEST_F(GameDiscTest, BchunkTurnsTheWrappedSectorsBackIntoTheSameIso) {
    const std::string bin = Dir.Write("wrapped.bin", testing::WrapIsoAsRaw(Iso, 2));
    const std::string cue = Dir.Write("wrapped.cue", testing::CueText("wrapped.bin"));
    const std::string base = (Dir.Path() / "back").string();
    ASSERT_TRUE(
        testing::RunTool("bchunk", "'" + bin + "' '" + cue + "' '" + base + "' > /dev/null"));
    EXPECT_EQ(testing::ReadBytes(base + "01.iso"), Iso);
}

TEST_F(GameDiscTest, NamesAreFoundWithoutRegardToCaseVersionOrSeparators) {
    TDisc disc;
    ASSERT_EQ(disc.Open(IsoName), "");
    const struct {
        const char* Asked;
        const char* Found; // nullptr: none
    } rows[] = {
        {"SLUS_000.01", "SLUS_000.01"},
        {"slus_000.01;1", "SLUS_000.01"},
        {"\\SLUS_000.01;1", "SLUS_000.01"},
        {"/data/sub/big.str;1", "DATA/SUB/BIG.STR"},
        {"DATA\\SUB\\Big.Str", "DATA/SUB/BIG.STR"},
        {"\\\\DATA//A.BIN", "DATA/A.BIN"},
        {"NOEXT", "NOEXT"},
        {"noext.;1", "NOEXT"},
        {"data", "DATA"},
        {"DATA/SUB/", "DATA/SUB"},
        {"A.BIN", nullptr},
        {"DATA/../SYSTEM.CNF", nullptr},
        {"DATA/A.BIN;X", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows) {
        const TDiscEntry* entry = disc.Find(row.Asked);
        EXPECT_EQ(entry ? entry->Path : "(none)", row.Found ? row.Found : "(none)") << row.Asked;
    }
}

TEST_F(GameDiscTest, Form2FilesAreListedSoAndExtractedAs2336BytesASector) {
    TDisc probe;
    ASSERT_EQ(probe.Open(IsoName), "");
    const TDiscEntry stream = *probe.Find("DATA/SUB/BIG.STR");
    const TDiscEntry plain = *probe.Find("DATA/A.BIN");
    const std::uint32_t sub = probe.Find("DATA/SUB")->Lba;

    // The stream's record says Form 2, its sectors are Form 2; one sector of A.BIN, whose
    // record says Form 1, is Form 2 as well.
    std::vector<std::uint8_t> marked = Iso;
    const std::size_t record = RecordOf(sub, "BIG.STR;1");
    const std::size_t attributes = record + 33 + 9 + 4; // a name of 9 bytes needs no padding
    marked[attributes] = static_cast<std::uint8_t>(testing::XaForm2File >> 8);
    marked[attributes + 1] = static_cast<std::uint8_t>(testing::XaForm2File);
    std::vector<std::uint32_t> form2;
    for (std::uint32_t s = 0; s < stream.Sectors(); ++s)
        form2.push_back(stream.Lba + s);
    form2.push_back(plain.Lba + 1);
    const std::vector<std::uint8_t> raw = testing::WrapIsoAsRaw(marked, 2, form2);
    Dir.Write("xa.bin", raw);
    TDisc disc;
    ASSERT_EQ(disc.Open(Dir.Write("xa.cue", testing::CueText("xa.bin"))), "");
    const TDiscEntry* entry = disc.Find("DATA/SUB/BIG.STR");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Form2());
    EXPECT_EQ(ContentBytes(*entry, TDiscReading::Extracted), 35U * 2336);

    TTempDir out;
    EXPECT_EQ(ExtractDiscFile(disc.Sectors(), *entry, out.Path().string()), "");
    std::vector<std::uint8_t> expected;
    for (std::uint32_t s = 0; s < 35; ++s) {
        const auto from = raw.begin() + static_cast<std::ptrdiff_t>((entry->Lba + s) * 2352 + 16);
        expected.insert(expected.end(), from, from + 2336);
    }
    EXPECT_EQ(testing::ReadBytes((out.Path() / "BIG.STR").string()), expected);

    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadDiscFile(disc.Sectors(), *entry, TDiscReading::Code, 1 << 20, bytes),
              "DATA/SUB/BIG.STR is a Form 2 file (XA audio or video), not code");
    EXPECT_EQ(ReadDiscFile(disc.Sectors(), *disc.Find("DATA/A.BIN"), TDiscReading::Extracted,
                           1 << 20, bytes),
              "DATA/A.BIN: sector " + std::to_string(plain.Lba + 1) +
                  " is a Form 2 sector in a file not marked Form 2");
    EXPECT_EQ(ExtractDiscFile(disc.Sectors(), *disc.Find("DATA/A.BIN"), out.Path().string()),
              "DATA/A.BIN: sector " + std::to_string(plain.Lba + 1) +
                  " is a Form 2 sector in a file not marked Form 2");
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "A.BIN"));
    EXPECT_EQ(testing::FilesIn(out.Path()), 1U);

    // A .iso holds no subheaders: the Form 2 file is listed but cannot be extracted.
    TDisc cooked;
    ASSERT_EQ(cooked.Open(Dir.Write("xa.iso", marked)), "");
    ASSERT_TRUE(cooked.Find("DATA/SUB/BIG.STR")->Form2());
    EXPECT_EQ(
        ExtractDiscFile(cooked.Sectors(), *cooked.Find("DATA/SUB/BIG.STR"), out.Path().string()),
        "DATA/SUB/BIG.STR is a Form 2 file, and the image holds only the 2048 user bytes "
        "of each sector");
}

} // namespace
} // namespace kelpo
