// Loading a file as a kind told or detected: the names the command lines and the settings
// use, and the image each route gives for the same file.

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/disc/Disc.h"
#include "formats/loading/ImageKind.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcRamDump.h"
#include "support/ElfFiles.h"
#include "support/IsoBuilder.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(ImageKind, NamesRoundTripAndNothingElseIsAKind) {
    for (const TImageKind kind :
         {TImageKind::Raw, TImageKind::Psx, TImageKind::Ram, TImageKind::Elf, TImageKind::Disc})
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

// A disc image is told by its content before a RAM dump by its size: images of exactly 2 and
// 8 MiB are discs, and load as their boot executables. Raw sectors and a CUE sheet too.
TEST(ImageKind, DiscsAreKnownBeforeRamDumpSizes) {
    TTempDir dir;
    testing::TIsoBuilder builder;
    builder.AddFile("SYSTEM.CNF", Text("BOOT=cdrom:MAIN.EXE;1\n"));
    builder.AddFile("MAIN.EXE", testing::MakePsxExe(0x80020000, 8, testing::Counting(8, 0x40)));
    const std::vector<std::uint8_t> small = builder.Build(1024).Flat();
    const std::vector<std::uint8_t> large = builder.Build(4096).Flat();
    ASSERT_EQ(small.size(), 2'097'152u);
    ASSERT_EQ(large.size(), 8'388'608u);
    dir.Write("raw.bin", testing::WrapIsoAsRaw(small));
    const std::string names[] = {
        dir.Write("two.iso", small), dir.Write("eight.bin", large),
        dir.Write("game.cue", std::string("FILE \"raw.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                          "    INDEX 01 00:00:00\n")),
        (dir.Path() / "raw.bin").string()};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ResolveImageKind(TImageKind::Detect, name), TImageKind::Disc);
        testing::TMessageRecorder messages;
        const std::unique_ptr<TAccess> image = LoadImageFile(name, TImageKind::Detect);
        ASSERT_FALSE(image->Failed);
        EXPECT_TRUE(messages.Messages.empty());
        ASSERT_NE(dynamic_cast<TAcFilePSE*>(image.get()), nullptr);
        EXPECT_EQ(image->LowAddress, 0x80020000u);
        EXPECT_EQ(image->ReadByte(0x80020003), 0x43);
        // Read Again reads the disc file's copy, which lives as long as the image.
        image->ReadAgain();
        EXPECT_FALSE(image->Failed);
        EXPECT_EQ(image->ReadByte(0x80020007), 0x47);
    }
    // Told otherwise, the same bytes are a RAM dump.
    EXPECT_NE(dynamic_cast<TAcRamDump*>(LoadImageFile(names[0], TImageKind::Ram).get()), nullptr);
}

// A disc that cannot be read, or lacks its boot executable, fails with the reason.
TEST(ImageKind, ADiscWithoutItsBootExecutableFails) {
    TTempDir dir;
    testing::TIsoBuilder builder;
    builder.AddFile("SYSTEM.CNF", Text("BOOT = cdrom:\\GONE.EXE;1\r\n"));
    const std::string iso = dir.Write("game.iso", builder.Build().Flat());
    const std::string notDisc = dir.Write("junk.bin", testing::Counting(5000));
    const struct {
        std::string File;
        std::string Says;
    } cases[] = {
        {iso, "Cant read disc image: the boot executable GONE.EXE is not on the disc"},
        {notDisc, "Cant read disc image: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        testing::TMessageRecorder messages;
        EXPECT_TRUE(LoadImageFile(c.File, TImageKind::Disc)->Failed);
        ASSERT_EQ(messages.Messages.size(), 1u);
        EXPECT_EQ(messages.Messages[0].rfind(c.Says, 0), 0u) << messages.Messages[0];
    }
}

// A raw file at a base: its bytes from there on, and saved edits go to the right offsets.
TEST(ImageKind, RawFilesLoadAtTheirBase) {
    TTempDir dir;
    const std::string raw = dir.Write("ovl.bin", testing::Counting(16, 0x10));
    const struct { std::uint32_t Base; } cases[] = {{0}, {0x80100000}, {0xFFFFFFF8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        const std::unique_ptr<TAccess> image = LoadImageFile(raw, TImageKind::Raw, c.Base);
        ASSERT_FALSE(image->Failed);
        EXPECT_EQ(image->LowAddress, c.Base);
        EXPECT_EQ(image->HighAddress, c.Base + 16);
        for (std::uint32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(image->ReadByte(c.Base + i), 0x10 + i);
            EXPECT_EQ(image->FileOffset(c.Base + i), i);
        }
        EXPECT_EQ(image->ReadByte(c.Base - 1), 0);
    }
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
