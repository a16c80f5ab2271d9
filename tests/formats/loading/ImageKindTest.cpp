// Loading a file as a kind told or detected: the names the command lines and the settings
// use, and the image each route gives for the same file.

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/loading/ImageKind.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcRamDump.h"
#include "support/ElfFiles.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

TEST(ImageKind, NamesRoundTripAndNothingElseIsAKind) {
    for (const TImageKind kind :
         {TImageKind::Raw, TImageKind::Psx, TImageKind::Ram, TImageKind::Elf})
        EXPECT_EQ(ImageKindNamed(ImageKindName(kind)), kind) << ImageKindName(kind);
    EXPECT_EQ(ImageKindName(TImageKind::Detect), "");
    for (const char* odd : {"", "RAW", "psx ", "exe", "detect", "e", "elf\n"})
        EXPECT_FALSE(ImageKindNamed(odd).has_value()) << "'" << odd << "'";
}

// Each file loads as its content says without a kind, and as the kind when one is told.
TEST(ImageKind, DetectedAndToldKindsLoadTheirImages) {
    TTempDir dir;
    std::vector<std::uint8_t> dump(2'097'152, 0);
    dump[4] = 0x42;
    const std::string psx = dir.Write("game.bin", testing::MakePsxExe(0x80010000, 4, {1, 2, 3, 4}));
    const std::string elf =
        dir.Write("game.exe", testing::BuildElf(0x80010000, {{0x80010000, {5, 6, 7, 8}, 4}}).Bytes);
    const std::string ram = dir.Write("dump.xyz", dump);
    const std::string raw = dir.Write("raw.psx", std::vector<std::uint8_t>{9, 8, 7, 6});
    const struct {
        std::string File;
        TImageKind Told;
        TImageKind LoadsAs;
        std::uint32_t Low;
    } cases[] = {
        {psx, TImageKind::Detect, TImageKind::Psx, 0x80010000},
        {elf, TImageKind::Detect, TImageKind::Elf, 0x80010000},
        {ram, TImageKind::Detect, TImageKind::Ram, 0x80000000},
        {raw, TImageKind::Detect, TImageKind::Raw, 0},
        {psx, TImageKind::Raw, TImageKind::Raw, 0}, // told wins over the content
        {elf, TImageKind::Raw, TImageKind::Raw, 0},
        {(dir.Path() / "missing").string(), TImageKind::Detect, TImageKind::Raw, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File + " told " + std::string(ImageKindName(c.Told)));
        EXPECT_EQ(ResolveImageKind(c.Told, c.File), c.LoadsAs);
        if (!std::filesystem::exists(c.File)) continue;
        testing::TMessageRecorder messages;
        const std::unique_ptr<TAccess> image = LoadImageFile(c.File, c.Told);
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->Failed);
        EXPECT_TRUE(messages.Messages.empty());
        EXPECT_EQ(image->LowAddress, c.Low);
    }
    EXPECT_NE(dynamic_cast<TAcRamDump*>(LoadImageFile(ram, TImageKind::Detect).get()), nullptr);
    EXPECT_NE(dynamic_cast<TAcFilePSE*>(LoadImageFile(psx, TImageKind::Psx).get()), nullptr);
}

// A kind that does not take the file fails in its own words, as the window's loads do.
TEST(ImageKind, AToldKindThatDoesNotFitFails) {
    TTempDir dir;
    const std::string raw = dir.Write("raw.bin", std::vector<std::uint8_t>{1, 2, 3, 4});
    testing::TMessageRecorder messages;
    EXPECT_TRUE(LoadImageFile(raw, TImageKind::Ram)->Failed);
    EXPECT_TRUE(LoadImageFile(raw, TImageKind::Elf)->Failed);
    EXPECT_EQ(messages.Messages.size(), 2u);
}

} // namespace
} // namespace kelpo
