/*
 * Checks how TAcFile loads a file as raw bytes. The file sits at address 0 with range 0..size, one
 * address more than the file. That extra address reads 0 but takes writes. Files up to 2,000,000
 * bytes load; a larger one shows "File Too Large.", sets Failed only after the message and changes
 * nothing. Unreadable paths throw EInOutError with the runtime's text instead. Reloads keep
 * modified flags, and a shrunken file leaves old bytes at the new extra address.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/runtime/FileIO.h"
#include "image/kinds/AcFile.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TMessageRecorder;
using testing::TTempDir;

// Byte i is i * 7 + 1 modulo 256, so byte 0 is 1 and file bytes differ from the zero fill.
std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

class RawFile : public ::testing::Test {
protected:
    TTempDir Dir;
    TMessageRecorder Recorder;
    std::shared_ptr<TAcFile> Image = std::make_shared<TAcFile>();
};

// HighAddress equals the file size, 1000, so address 1000 is in range without a file byte behind
// it.
TEST_F(RawFile, LoadsTheFileAtAddressZeroWithOneAddressPastItsEnd) {
    const auto bytes = Counting(1000);
    Image->LoadFromFile(Dir.Write("f.bin", bytes));
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->LowAddress, 0u);
    EXPECT_EQ(Image->HighAddress, 1000u);
    EXPECT_EQ(Image->ReadByte(0), bytes[0]);
    EXPECT_EQ(Image->ReadByte(999), bytes[999]);
    EXPECT_EQ(Image->ReadByte(1000), 0); // in range, past the file
    EXPECT_EQ(Image->ReadByte(1001), 0); // out of range
    Image->WriteByte(1000, 9);
    EXPECT_EQ(Image->ReadByte(1000), 9);
    // The write at 1000 leaves the last file byte unmarked.
    EXPECT_FALSE(Image->IsModified(999));
}

TEST_F(RawFile, EmptyFileGivesTheRangeZeroToZero) {
    Image->LoadFromFile(Dir.Write("empty.bin", std::vector<std::uint8_t>{}));
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->LowAddress, 0u);
    EXPECT_EQ(Image->HighAddress, 0u);
    EXPECT_EQ(Image->ReadByte(0), 0);
}

// Exactly 2,000,000 bytes load. One more is refused, and that new image keeps its range
// 0x80000000..0x80022000.
TEST_F(RawFile, SizeLimitIsTwoMillionBytes) {
    const auto largest = Counting(2'000'000);
    Image->LoadFromFile(Dir.Write("largest.bin", largest));
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(Image->HighAddress, 2'000'000u);
    EXPECT_EQ(Image->ReadByte(1'999'999), largest.back());
    Image->WriteByte(2'000'000, 0x42); // the extra position exists even here
    EXPECT_EQ(Image->ReadByte(2'000'000), 0x42);

    auto tooLarge = std::make_shared<TAcFile>();
    tooLarge->LoadFromFile(Dir.Write("large.bin", Counting(2'000'001)));
    EXPECT_EQ(Recorder.Messages, std::vector<std::string>{"File Too Large."});
    EXPECT_TRUE(tooLarge->Failed);
    EXPECT_EQ(tooLarge->LowAddress, 0x80000000u);
    EXPECT_EQ(tooLarge->HighAddress, 0x80022000u);
}

// The handler runs while the message is shown and records Failed at that moment. It must still be
// false then and true after the load.
TEST_F(RawFile, FailedIsSetOnlyAfterTheMessageWasShown) {
    bool failedWhileShown = true;
    testing::TTempDir dir;
    auto image = std::make_shared<TAcFile>();
    TScopedMessageHandler handler([&](const std::string&) { failedWhileShown = image->Failed; });
    image->LoadFromFile(dir.Write("large.bin", Counting(2'000'001)));
    EXPECT_FALSE(failedWhileShown);
    EXPECT_TRUE(image->Failed);
}

// After the refused reload the range stays 100, and the edit 0xEE at 10 keeps both its byte and
// its mark.
TEST_F(RawFile, TooLargeReloadKeepsRangeBytesAndFlags) {
    const std::string path = Dir.Write("f.bin", Counting(100));
    Image->LoadFromFile(path);
    Image->WriteByte(10, 0xEE);
    Dir.Write("f.bin", Counting(2'000'001));
    Image->Load();
    EXPECT_TRUE(Image->Failed);
    EXPECT_EQ(Image->HighAddress, 100u);
    EXPECT_EQ(Image->ReadByte(10), 0xEE);
    EXPECT_TRUE(Image->IsModified(10));
}

// A missing file, or one inside a missing folder, gives "File not found"; a folder gives "File
// access denied". FileName is set even when the load throws.
TEST_F(RawFile, UnreadableFileRaisesTheRuntimesErrorAndChangesNothing) {
    struct Case {
        std::string Path;
        std::string Text;
    };
    const Case cases[] = {
        {(Dir.Path() / "missing.bin").string(), "File not found"},
        {Dir.Path().string(), "File access denied"}, // a folder is not a file
        {(Dir.Path() / "missing" / "f.bin").string(), "File not found"},
    };
    for (const Case& c : cases) {
        auto image = std::make_shared<TAcFile>();
        try {
            image->LoadFromFile(c.Path);
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()), c.Text) << c.Path;
        }
        EXPECT_FALSE(image->Failed);
        EXPECT_EQ(image->LowAddress, 0x80000000u);
        EXPECT_EQ(image->FileName, c.Path);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// The 40-byte reload moves the range end to 40. Address 40, the extra position, still holds the
// 100-byte read's byte (40 * 7 + 1) modulo 256 = 25.
TEST_F(RawFile, ReloadAfterShrinkKeepsTheOldBytesPastTheNewEnd) {
    const auto bytes = Counting(100);
    const std::string path = Dir.Write("f.bin", bytes);
    Image->LoadFromFile(path);
    Dir.Write("f.bin", Counting(40));
    Image->Load();
    EXPECT_EQ(Image->HighAddress, 40u);
    EXPECT_EQ(Image->ReadByte(40), bytes[40]); // left over from the longer read
    EXPECT_EQ(Image->ReadByte(41), 0);         // out of range now
}

// Byte 5 was 36 before the write of 0; the reload brings 36 back, but the mark stays.
TEST_F(RawFile, ReloadRestoresTheFilesByteButKeepsTheModifiedFlag) {
    const auto bytes = Counting(100);
    const std::string path = Dir.Write("f.bin", bytes);
    Image->LoadFromFile(path);
    Image->WriteByte(5, 0x00);
    Image->Load();
    EXPECT_EQ(Image->ReadByte(5), bytes[5]);
    EXPECT_TRUE(Image->IsModified(5));
}

// With mode 0444 only read access is left, and that is enough to load.
TEST_F(RawFile, ReadOnlyFileLoads) {
    const std::string path = Dir.Write("ro.bin", Counting(10));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Image->LoadFromFile(path);
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->HighAddress, 10u);
}

} // namespace
} // namespace kelpo
