// Files that change or are not files at all: each load ends with the outcome the user is
// told about, and no descriptor stays open.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/runtime/FileIO.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TMessageRecorder;
using testing::TTempDir;

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// What the next open of a load does to the file first.
std::vector<std::uint8_t> Replacement;
void ReplaceFile(const std::string& name) {
    testing::TTempDir::Overwrite(name, Replacement);
}

class ChangingFile : public ::testing::Test {
protected:
    void TearDown() override { SetOpenObserver(nullptr); }
    TTempDir Dir;
    TMessageRecorder Recorder;
};

TEST_F(ChangingFile, GrowingPastTheLimitBetweenMeasureAndReadReadsWhatWasMeasured) {
    const std::vector<std::uint8_t> small(100, 0x11);
    std::vector<std::uint8_t> huge(2'100'000);
    for (std::size_t i = 0; i < huge.size(); ++i)
        huge[i] = static_cast<std::uint8_t>(i);
    const int before = OpenDescriptors();

    const std::string path = Dir.Write("grows.bin", small);
    auto image = std::make_shared<TAcFile>();
    Replacement = huge;
    SetOpenObserver(ReplaceFile);
    image->LoadFromFile(path);
    SetOpenObserver(nullptr);
    EXPECT_FALSE(image->Failed);
    EXPECT_EQ(image->HighAddress, 100u);
    EXPECT_EQ(image->ReadByte(99), huge[99]);
    EXPECT_EQ(image->ReadByte(100), 0); // measured end: nothing past it was read
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ChangingFile, ShrinkingToNothingBetweenMeasureAndReadKeepsTheMeasuredRange) {
    const int before = OpenDescriptors();
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<std::uint8_t> bytes =
            testing::MakePsxExe(0x80010000, 0x40, std::vector<std::uint8_t>(0x40, 0x77));
        const std::string path = Dir.Write("shrinks.bin", bytes);
        Replacement.clear();
        SetOpenObserver(ReplaceFile);
        std::shared_ptr<TAccess> image;
        if (kind == 0) {
            auto raw = std::make_shared<TAcFile>();
            raw->LoadFromFile(path);
            image = raw;
            EXPECT_EQ(raw->HighAddress, bytes.size());
        } else {
            auto psx = std::make_shared<TAcFilePSE>();
            psx->LoadFromFile(path);
            image = psx;
            // Nothing of the header arrived: a new image's zeros give the range 0 to 0.
            EXPECT_EQ(psx->LowAddress, 0u);
            EXPECT_EQ(psx->HighAddress, 0u);
        }
        SetOpenObserver(nullptr);
        EXPECT_FALSE(image->Failed);
        EXPECT_EQ(image->ReadByte(0), 0);
    }
    // Read as a PS-X EXE, the file that arrived empty has no header: it loads, with a word.
    EXPECT_EQ(Recorder.Messages, std::vector<std::string>{PsxNoHeaderWarning});
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ChangingFile, VanishingBetweenMeasureAndReadGivesCantOpenFile) {
    const int before = OpenDescriptors();
    const std::string path = Dir.Write("vanishes.bin", std::vector<std::uint8_t>(10, 1));
    SetOpenObserver([](const std::string& name) { std::filesystem::remove(name); });
    auto image = std::make_shared<TAcFile>();
    image->LoadFromFile(path);
    EXPECT_EQ(Recorder.Messages, std::vector<std::string>{"Cant open file"});
    EXPECT_TRUE(image->Failed);
    EXPECT_EQ(image->LowAddress, 0x80000000u);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ChangingFile, ThingsThatAreNotFilesAreRefusedWithTheRuntimesText) {
    const std::string fifo = (Dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int before = OpenDescriptors();
    for (const std::string& path : {fifo, Dir.Path().string(), std::string("/dev/zero")}) {
        for (int kind = 0; kind < 2; ++kind) {
            std::shared_ptr<TAccess> image;
            try {
                if (kind == 0) {
                    auto raw = std::make_shared<TAcFile>();
                    image = raw;
                    raw->LoadFromFile(path);
                } else {
                    auto psx = std::make_shared<TAcFilePSE>();
                    image = psx;
                    psx->LoadFromFile(path);
                }
                ADD_FAILURE() << path << " loaded";
            } catch (const EInOutError& error) {
                EXPECT_STREQ(error.what(), "File access denied") << path;
            }
            EXPECT_FALSE(image->Failed);
            EXPECT_EQ(image->LowAddress, 0x80000000u);
            EXPECT_EQ(image->Symbols.Count(), 0);
        }
    }
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(OpenDescriptors(), before);
}

// A failure is the state of the last load, not a mark for life: once the file is fit
// again, Read Again (Load) succeeds and clears Failed, for both kinds. A load that stops
// at an error of the file layer is no success and leaves the flag as it was.
TEST_F(ChangingFile, ASuccessfulLoadClearsFailed) {
    const std::vector<std::uint8_t> good = testing::MakePsxExe(0x80010000u, 0x40, {1, 2, 3});
    const std::vector<std::uint8_t> tooLarge(MaxFileSize + 1, 0x24);
    for (int kind = 0; kind < 2; ++kind) {
        const std::string path = Dir.Write(kind == 0 ? "raw.bin" : "game.exe", good);
        std::shared_ptr<TAccess> image;
        if (kind == 0) {
            auto raw = std::make_shared<TAcFile>();
            raw->LoadFromFile(path);
            image = raw;
        } else {
            auto psx = std::make_shared<TAcFilePSE>();
            psx->LoadFromFile(path);
            image = psx;
        }
        EXPECT_FALSE(image->Failed) << kind;

        TTempDir::Overwrite(path, tooLarge);
        image->Load();
        EXPECT_TRUE(image->Failed) << kind;
        std::filesystem::remove(path);
        EXPECT_THROW(image->Load(), EInOutError) << kind;
        EXPECT_TRUE(image->Failed) << kind;

        TTempDir::Overwrite(path, good);
        image->Load();
        EXPECT_FALSE(image->Failed) << kind;
        // The raw file starts with the header's "P", the text segment with 1.
        EXPECT_EQ(image->ReadByte(image->LowAddress), kind == 0 ? 'P' : 1) << kind;
    }
    EXPECT_EQ(Recorder.Messages, std::vector<std::string>(2, "File Too Large."));
}

} // namespace
} // namespace kelpo
