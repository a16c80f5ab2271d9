// Save As and the IPS patch over every image kind: the saved file loads again with the
// edited bytes, the patch applied to the loaded file gives the saved file, and a failed
// write leaves the target as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "base/runtime/FileReplace.h"
#include "image/edits/IpsPatch.h"
#include "image/edits/SaveAs.h"
#include "image/kinds/EditAction.h"
#include "image/kinds/EditedBytes.h"
#include "support/ChildProcess.h"
#include "support/ImageKinds.h"
#include "support/IpsApplier.h"

namespace kelpo {
namespace {

using testing::TKindFile;
using testing::TTempDir;

std::vector<std::uint8_t> Text(std::size_t size) {
    std::vector<std::uint8_t> text(size);
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<std::uint8_t>(0x40 + i * 3);
    return text;
}

template <typename TImage> class SaveAsOfKind : public ::testing::Test {
protected:
    static constexpr std::uint32_t Base = TKindFile<TImage>::Base;
    void SetUp() override {
        Original = TKindFile<TImage>::Make(Text(4096));
        Image->LoadFromFile(Dir.Write("loaded.bin", Original));
        ASSERT_FALSE(Image->Failed);
    }
    // Edits at the first byte, a run in the middle, and the range's last address.
    void Edit() {
        const std::uint8_t first[] = {0xE0};
        const std::uint8_t run[] = {0xE1, 0xE2, 0xE3, 0xE4, 0xE5};
        const std::uint8_t last[] = {0xE6};
        EditBytes(*Image, Base, first);
        EditBytes(*Image, Base + 1001, run);
        EditBytes(*Image, Image->HighAddress, last);
    }
    TTempDir Dir;
    std::vector<std::uint8_t> Original;
    std::shared_ptr<TImage> Image = std::make_shared<TImage>();
};

using Kinds = ::testing::Types<TAcFile, TAcFilePSE, TAcRamDump, TAcElf>;
TYPED_TEST_SUITE(SaveAsOfKind, Kinds);

TYPED_TEST(SaveAsOfKind, TheSavedFileLoadsAgainWithTheEditedBytes) {
    this->Edit();
    const std::string target = (this->Dir.Path() / "saved.bin").string();
    ASSERT_EQ(SaveImageAs(*this->Image, target).Problem, "");

    auto again = std::make_shared<TypeParam>();
    again->LoadFromFile(target);
    ASSERT_FALSE(again->Failed);
    EXPECT_EQ(again->LowAddress, this->Image->LowAddress);
    for (std::uint32_t a = this->Image->LowAddress; a != this->Image->HighAddress + 1; ++a)
        ASSERT_EQ(again->ReadByte(a), this->Image->ReadByte(a)) << std::hex << a;
    EXPECT_EQ(again->ReadByte(this->Base + 1003), 0xE3);
    // The image stays bound to its own file, which is unchanged.
    EXPECT_EQ(this->Image->FileName, (this->Dir.Path() / "loaded.bin").string());
    EXPECT_TRUE(testing::ReadBytes(this->Image->FileName) == this->Original);
    EXPECT_TRUE(this->Image->IsEdited(this->Base));
}

TYPED_TEST(SaveAsOfKind, TheIpsPatchAppliedToTheLoadedFileGivesTheSavedFile) {
    this->Edit();
    const TFileContents saved = BuildSavedFile(*this->Image);
    ASSERT_EQ(saved.Problem, "");
    const std::string patchName = (this->Dir.Path() / "edits.ips").string();
    ASSERT_EQ(ExportIpsPatch(*this->Image, patchName).Problem, "");
    const testing::TAppliedIps applied =
        testing::ApplyIps(this->Original, testing::ReadBytes(patchName));
    EXPECT_EQ(applied.Problem, "");
    EXPECT_TRUE(applied.File == saved.Bytes);
    // Three runs of edits, three records, each at its place in the file.
    ASSERT_EQ(applied.Records.size(), 3u);
    const std::uint64_t first = *this->Image->FileOffset(this->Base);
    EXPECT_EQ(applied.Records[0].Offset, first);
    EXPECT_EQ(applied.Records[1].Offset, first + 1001);
    EXPECT_EQ(applied.Records[1].Size, 5u);
}

TYPED_TEST(SaveAsOfKind, UndoneAndRestoredEditsAreNotSaved) {
    this->Edit();
    this->Image->Undo(); // the last byte
    RestoreOriginal(*this->Image, this->Base + 1001, 2);
    const TFileContents saved = BuildSavedFile(*this->Image);
    std::vector<std::uint8_t> expected = this->Original;
    const std::uint64_t first = *this->Image->FileOffset(this->Base);
    expected[first] = 0xE0;
    for (std::uint64_t i = 3; i < 6; ++i)
        expected[first + 1000 + i] = static_cast<std::uint8_t>(0xE0 + i);
    EXPECT_TRUE(saved.Bytes == expected);
}

TYPED_TEST(SaveAsOfKind, SavingOverTheLoadedFileItselfIsKnownAndWorks) {
    this->Edit();
    const std::string& loaded = this->Image->FileName;
    const std::string other = this->Dir.Write("other.bin", std::string("x"));
    EXPECT_TRUE(SameFile(loaded, loaded));
    EXPECT_FALSE(SameFile(loaded, other));
    const std::vector<std::uint8_t> expected = BuildSavedFile(*this->Image).Bytes;
    ASSERT_EQ(SaveImageAs(*this->Image, loaded).Problem, "");
    EXPECT_TRUE(testing::ReadBytes(loaded) == expected);
    // Until it is read again, the bytes still differ from the file as loaded.
    EXPECT_TRUE(this->Image->IsEdited(this->Base));
    this->Image->Load();
    EXPECT_FALSE(this->Image->IsEdited(this->Base));
    EXPECT_EQ(this->Image->ReadByte(this->Base), 0xE0);
}

TYPED_TEST(SaveAsOfKind, AFailedSaveLeavesTheTargetAsItWas) {
    this->Edit();
    const std::vector<std::uint8_t> before(3000, 0x5A);
    const std::string target = this->Dir.Write("target.bin", before);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // A disk that fills up during the write.
    const int result = testing::RunWithFileSizeLimit(
        2048, [&] { return SaveImageAs(*this->Image, target).Problem == "Disk full" ? 0 : 1; });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(testing::ReadBytes(target) == before);

    // A folder where the target should be, and a rename that fails.
    const std::string folder = (this->Dir.Path() / "folder").string();
    std::filesystem::create_directory(folder);
    EXPECT_EQ(SaveImageAs(*this->Image, folder).Problem, "File access denied");
    SetReplaceFault([](const char* step) { return std::string(step) == "rename" ? EACCES : 0; });
    EXPECT_EQ(SaveImageAs(*this->Image, target).Problem, "File access denied");
    SetReplaceFault(nullptr);
    EXPECT_TRUE(testing::ReadBytes(target) == before);

    // A folder that takes no new files (not for root, whom permission bits do not stop).
    if (!testing::RunningAsRoot()) {
        ASSERT_EQ(::chmod(this->Dir.Path().c_str(), 0555), 0);
        EXPECT_EQ(SaveImageAs(*this->Image, target).Problem, "File access denied");
        ::chmod(this->Dir.Path().c_str(), 0755);
        EXPECT_TRUE(testing::ReadBytes(target) == before);
    } else {
        std::printf("running as root: the read-only folder case is left out\n");
    }

    // Nothing was left behind, and a save that works keeps the target's mode.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(this->Dir.Path()))
        ++files;
    EXPECT_EQ(files, 3u); // loaded.bin, target.bin, folder
    ASSERT_EQ(SaveImageAs(*this->Image, target).Problem, "");
    struct stat status {};
    ::stat(target.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// What a window's close or a load asks about: edits no Save As has written since they
// were made, undone or replayed. A failed save keeps them unsaved; a load drops them.
TYPED_TEST(SaveAsOfKind, ASaveKeepsTheEditsUntilTheNextChange) {
    EXPECT_FALSE(HasUnsavedEdits(*this->Image));
    this->Edit();
    EXPECT_TRUE(HasUnsavedEdits(*this->Image));
    const std::string folder = (this->Dir.Path() / "folder").string();
    std::filesystem::create_directory(folder);
    ASSERT_NE(SaveImageAs(*this->Image, folder).Problem, "");
    EXPECT_TRUE(HasUnsavedEdits(*this->Image));

    const std::string target = (this->Dir.Path() / "saved.bin").string();
    ASSERT_EQ(SaveImageAs(*this->Image, target).Problem, "");
    EXPECT_FALSE(HasUnsavedEdits(*this->Image));
    EXPECT_TRUE(HasEdits(*this->Image)); // still unlike the file it was loaded from
    const std::uint8_t more[] = {0x99};
    EditBytes(*this->Image, this->Base + 7, more);
    EXPECT_TRUE(HasUnsavedEdits(*this->Image));
    ASSERT_EQ(SaveImageAs(*this->Image, target).Problem, "");
    ASSERT_TRUE(this->Image->Undo());
    EXPECT_TRUE(HasUnsavedEdits(*this->Image));
    ASSERT_TRUE(this->Image->Redo());
    // Back where it was saved, but counted as a change: the question is asked once too often
    // rather than once too few.
    EXPECT_TRUE(HasUnsavedEdits(*this->Image));

    // Undone down to the file as loaded: nothing to lose, saved or not.
    while (this->Image->Undo()) {
    }
    EXPECT_FALSE(HasUnsavedEdits(*this->Image));
    // Read again: the file's bytes replace the edits within it.
    EditBytes(*this->Image, this->Base + 7, more);
    this->Image->Load();
    EXPECT_FALSE(HasUnsavedEdits(*this->Image));
}

class SaveAs : public ::testing::Test {
protected:
    TTempDir Dir;
};

TEST_F(SaveAs, APsxExeKeepsItsHeaderAndTheBytesPastItsTextSegment) {
    std::vector<std::uint8_t> file = testing::MakePsxExe(0x80010000, 0x20, Text(0x60), 0x80010008);
    file[0x4C] = 'S'; // a header byte no load reads
    TAcFilePSE image;
    image.LoadFromFile(Dir.Write("game.exe", file));
    const std::uint8_t word[] = {0, 0, 0, 0};
    EditBytes(image, 0x8001001C, word);
    std::vector<std::uint8_t> expected = file;
    std::fill(expected.begin() + 2048 + 0x1C, expected.begin() + 2048 + 0x20, 0);
    EXPECT_EQ(BuildSavedFile(image).Bytes, expected);
}

TEST_F(SaveAs, EditsPastTheFilesEndExtendItWithZeros) {
    // A raw image's range holds one address past the file; a PS-X EXE's size may exceed it.
    TAcFile raw;
    raw.LoadFromFile(Dir.Write("raw.bin", Text(100)));
    raw.WriteByte(100, 0x77);
    std::vector<std::uint8_t> rawExpected = Text(100);
    rawExpected.push_back(0x77);

    const std::vector<std::uint8_t> exe = testing::MakePsxExe(0x80010000, 0x100, Text(0x10));
    TAcFilePSE psx;
    psx.LoadFromFile(Dir.Write("game.exe", exe));
    psx.WriteByte(0x80010080, 0x88);
    std::vector<std::uint8_t> psxExpected = exe;
    psxExpected.resize(2048 + 0x81);
    psxExpected.back() = 0x88;

    const std::pair<TAccess*, std::vector<std::uint8_t>*> cases[] = {{&raw, &rawExpected},
                                                                     {&psx, &psxExpected}};
    for (const auto& [image, expected] : cases) {
        const TFileContents saved = BuildSavedFile(*image);
        EXPECT_EQ(saved.Bytes, *expected);
        // The patch writes the zeros too, rather than trusting its applier to.
        const TFileContents patch = BuildIpsPatch(*image);
        const testing::TAppliedIps applied = testing::ApplyIps(image->FileBytes, patch.Bytes);
        EXPECT_EQ(applied.Problem, "");
        EXPECT_EQ(applied.File, *expected);
    }
    // An edit there that is undone leaves the file at its length.
    psx.PutByte(0x80010080, 0, false);
    EXPECT_EQ(BuildSavedFile(psx).Bytes, exe);
}

TEST_F(SaveAs, NoEditsGiveTheFileAsLoadedAndAnEmptyPatch) {
    TAcFile raw;
    raw.LoadFromFile(Dir.Write("raw.bin", Text(50)));
    raw.WriteByte(3, Text(50)[3]); // marked, but the file's own value
    EXPECT_EQ(BuildSavedFile(raw).Bytes, Text(50));
    const std::vector<std::uint8_t> empty{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'};
    EXPECT_EQ(BuildIpsPatch(raw).Bytes, empty);
}

} // namespace
} // namespace kelpo
