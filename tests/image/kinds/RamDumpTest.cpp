// RAM dumps: exactly 2 MiB or 8 MiB at 0x80000000, every other size refused with a message
// that names the sizes taken, and nothing of a refused file loaded.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/runtime/FileIO.h"
#include "image/kinds/AcRamDump.h"
#include "image/kinds/EditAction.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TMessageRecorder;
using testing::TTempDir;

// Byte i is seed + 7i modulo 256, so different seeds tell loads apart; for example Dump(2, 7)[1]
// is 14.
std::vector<std::uint8_t> Dump(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

class RamDump : public ::testing::Test {
protected:
    TTempDir Dir;
    TMessageRecorder Recorder;
    std::shared_ptr<TAcRamDump> Image = std::make_shared<TAcRamDump>();
};

// With 2 MiB, HighAddress is 0x801FFFFF. The address one past reads 0, and a dump adds no symbols.
TEST_F(RamDump, BothSizesLoadAt0x80000000WithTheRangeEndingOnTheLastByte) {
    for (const std::uint32_t size : RamDumpSizes) {
        SCOPED_TRACE(size);
        const auto bytes = Dump(size, 3);
        auto image = std::make_shared<TAcRamDump>();
        image->LoadFromFile(Dir.Write("ram.bin", bytes));
        EXPECT_FALSE(image->Failed);
        EXPECT_EQ(image->LowAddress, 0x80000000u);
        EXPECT_EQ(image->HighAddress, 0x80000000u + size - 1);
        EXPECT_EQ(image->ReadByte(0x80000000), bytes[0]);
        EXPECT_EQ(image->ReadByte(image->HighAddress), bytes[size - 1]);
        EXPECT_EQ(image->ReadByte(image->HighAddress + 1), 0);
        EXPECT_EQ(image->Symbols.Count(), 0);
        // Every byte of the range is held and can be edited, the last one too.
        image->WriteByte(image->HighAddress, static_cast<std::uint8_t>(~bytes[size - 1]));
        EXPECT_TRUE(image->IsEdited(image->HighAddress));
        // Past the range a write leaves no mark.
        image->WriteByte(image->HighAddress + 1, 1);
        EXPECT_FALSE(image->IsModified(image->HighAddress + 1));
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// The sizes miss each accepted one by a byte and include 0, 4 MiB and 16 MiB. All give the same
// message and leave the new image's range 0x80000000..0x80022000 with nothing held, so reads give
// 0, writes leave no mark and FileBytes stays empty.
TEST_F(RamDump, EveryOtherSizeIsRefusedWithTheSizesItTakes) {
    const std::size_t sizes[] = {0,         1,         2'000'000, 2'097'151, 2'097'153,
                                 4'194'304, 8'388'607, 8'388'609, 16'777'216};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        Recorder.Messages.clear();
        auto image = std::make_shared<TAcRamDump>();
        image->LoadFromFile(Dir.Write("odd.bin", std::vector<std::uint8_t>(size, 0x11)));
        EXPECT_EQ(
            Recorder.Messages,
            std::vector<std::string>{"A RAM dump must be exactly 2,097,152 or 8,388,608 bytes."});
        EXPECT_TRUE(image->Failed);
        EXPECT_EQ(image->LowAddress, 0x80000000u);
        EXPECT_EQ(image->HighAddress, 0x80022000u);
        EXPECT_EQ(image->ReadByte(0x80000000), 0);
        image->WriteByte(0x80000000, 0x22);
        EXPECT_FALSE(image->IsModified(0x80000000));
        EXPECT_TRUE(image->FileBytes.empty());
    }
}

// These fail as an EInOutError with the runtime's text rather than as a shown message, so Failed
// stays false and the range stays that of a new image.
TEST_F(RamDump, ThingsThatAreNotFilesRaiseTheRuntimesError) {
    const std::string fifo = (Dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string Path;
        std::string Text;
    } cases[] = {
        {fifo, "File access denied"},
        {Dir.Path().string(), "File access denied"},
        {(Dir.Path() / "missing.bin").string(), "File not found"},
    };
    for (const auto& c : cases) {
        auto image = std::make_shared<TAcRamDump>();
        try {
            image->LoadFromFile(c.Path);
            ADD_FAILURE() << c.Path << " loaded";
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()), c.Text);
        }
        EXPECT_FALSE(image->Failed);
        EXPECT_EQ(image->LowAddress, 0x80000000u);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// What the next open of a load does to the file first.
std::vector<std::uint8_t> Replacement;
// Replacement has to be set before SetOpenObserver(ReplaceFile), and the observer reset to nullptr
// after the load so later opens leave the file alone.
void ReplaceFile(const std::string& name) {
    TTempDir::Overwrite(name, Replacement);
}

// When Load starts, the file on disk is a valid seed-2 dump, but at open it becomes 1,000 bytes.
// The refusal keeps the first load's bytes, the 0xEE edit, FileBytes and the undo history.
TEST_F(RamDump, ADumpThatShrinksWhileLoadingIsRefusedWhole) {
    const auto first = Dump(RamDumpSizes[0], 1);
    const std::string path = Dir.Write("ram.bin", first);
    Image->LoadFromFile(path);
    const std::uint8_t edit[] = {0xEE};
    EditBytes(*Image, 0x80000010, edit);
    Dir.Write("ram.bin", Dump(RamDumpSizes[0], 2));
    Replacement = Dump(1000, 3);
    SetOpenObserver(ReplaceFile);
    Image->Load();
    SetOpenObserver(nullptr);
    EXPECT_EQ(Recorder.Messages,
              std::vector<std::string>{"A RAM dump must be exactly 2,097,152 or 8,388,608 bytes."});
    EXPECT_TRUE(Image->Failed);
    // Neither the 1,000 bytes read nor anything else replaced the last load.
    EXPECT_EQ(Image->ReadByte(0x80000000), first[0]);
    EXPECT_EQ(Image->ReadByte(0x80000010), 0xEE);
    EXPECT_TRUE(Image->FileBytes == first);
    // The bytes it spoke of are unchanged, so the history stays.
    ASSERT_TRUE(Image->Undo());
    EXPECT_EQ(Image->ReadByte(0x80000010), first[0x10]);
}

// Load 8 MiB, then mark a byte past 2 MiB. high is 0x80200000, so the 2 MiB reload ends the range
// at 0x801FFFFF.
TEST_F(RamDump, ReadAgainFollowsTheDumpsNewSizeAndClearsFailed) {
    const std::string path = Dir.Write("ram.bin", Dump(RamDumpSizes[1], 4));
    Image->LoadFromFile(path);
    const std::uint32_t high = 0x80000000u + RamDumpSizes[0];
    Image->WriteByte(high + 5, 0x99);
    EXPECT_TRUE(Image->IsModified(high + 5));

    Dir.Write("ram.bin", Dump(RamDumpSizes[0], 5));
    Image->Load();
    EXPECT_EQ(Image->HighAddress, high - 1);
    // The part past the smaller dump is no longer held: nothing reads, writes or is marked.
    EXPECT_EQ(Image->ReadByte(high + 5), 0);
    EXPECT_FALSE(Image->IsModified(high + 5));
    // Widening HighAddress by hand brings back no storage: the write is dropped.
    Image->HighAddress = high + 100; // even where the range is stretched by hand
    Image->WriteByte(high + 5, 0x77);
    EXPECT_EQ(Image->ReadByte(high + 5), 0);
    Image->HighAddress = high - 1;

    // A 10-byte dump fails; the next valid dump clears Failed, and its second byte is 7 + 7 = 14.
    Dir.Write("ram.bin", Dump(10, 6));
    Image->Load();
    EXPECT_TRUE(Image->Failed);
    Dir.Write("ram.bin", Dump(RamDumpSizes[0], 7));
    Image->Load();
    EXPECT_FALSE(Image->Failed);
    EXPECT_EQ(Image->ReadByte(0x80000001), Dump(2, 7)[1]);
}

} // namespace
} // namespace kelpo
