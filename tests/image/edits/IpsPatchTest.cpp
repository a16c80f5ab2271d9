// The IPS patch's own rules: no record starts at 0x454F46 (it would read as "EOF"), no
// record is longer than 65,535 bytes, offsets stay below 16 MiB, and a patch that cannot
// be exact is refused rather than written.

#include <gtest/gtest.h>

#include "image/edits/IpsPatch.h"
#include "image/edits/SaveAs.h"
#include "support/FakeImage.h"
#include "support/IpsApplier.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TTempDir;

// A run of edited bytes given as a file offset and a length; the test turns it into memory
// addresses.
struct TRun {
    std::uint32_t Offset;
    std::uint32_t Size;
};

// One table row: the runs to edit, and the records an IPS reader should then find, in order.
struct TRecordCase {
    const char* Name;
    std::vector<TRun> Edited;                 // file offsets of edited runs
    std::vector<testing::TIpsRecord> Records; // offset and size of the records expected
};

TEST(IpsPatch, RecordsAvoidTheEndMarkerAndStayShort) {
    // Splits chain: 0x430000 + 65,535 = 0x43FFFF, then 0x44FFFE and 0x45FFFD, which leaves 200,000
    // − 3 × 65,535 = 3,395 bytes. In the split case the run starts at 0x444F47, and a full record
    // would put the next start on 0x454F46, so the first record holds 65,534 bytes and the second
    // starts at 0x454F45 with the remaining 11.
    const TRecordCase cases[] = {
        {"an edit at the marker offset starts a byte earlier", {{0x454F46, 1}}, {{0x454F45, 2}}},
        {"an edit just before it needs nothing", {{0x454F45, 2}}, {{0x454F45, 2}}},
        {"a record that ends before the marker offset, then one at it",
         {{0x454F40, 5}, {0x454F46, 3}},
         {{0x454F40, 5}, {0x454F45, 4}}},
        {"a long run is split into records of 65,535 bytes",
         {{0x430000, 200'000}},
         {{0x430000, 65'535}, {0x43FFFF, 65'535}, {0x44FFFE, 65'535}, {0x45FFFD, 3'395}}},
        {"a split that would start a record at the marker offset ends a byte earlier",
         {{0x454F46 - 65'535, 65'545}},
         {{0x444F47, 65'534}, {0x454F45, 11}}},
        {"a run that reaches the end of the file", {{0x47FFF0, 16}}, {{0x47FFF0, 16}}},
        {"a run that goes on past the end of the file", {{0x47FFF0, 32}}, {{0x47FFF0, 32}}},
    };
    // A 4.5 MiB file whose offsets from 0x420000 on are held at 0x80000000 on.
    std::vector<std::uint8_t> file(0x480000);
    // Offsets hold i % 251, so the file has varied contents for records to copy from.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i % 251);
    // Address 0x80000000 maps to offset 0x420000, so 0x80034F46 maps to the marker offset
    // 0x454F46.
    const auto layout = [](std::uint32_t address) -> std::optional<std::uint64_t> {
        return 0x420000 + std::uint64_t{address - 0x80000000};
    };
    for (const TRecordCase& c : cases) {
        SCOPED_TRACE(c.Name);
        testing::TFakeImage image(0x80000000, file, layout, 0x70000);
        for (const TRun& run : c.Edited)
            for (std::uint32_t i = 0; i < run.Size; ++i) {
                // This is the inverse of the layout: offset 0x454F46 gives address 0x80034F46.
                const std::uint32_t address = 0x80000000 + (run.Offset - 0x420000) + i;
                // Writing the complement changes every byte, so the whole run counts as edited and
                // no unchanged byte splits it.
                image.WriteByte(address, static_cast<std::uint8_t>(~image.ReadByte(address)));
            }
        const TFileContents patch = BuildIpsPatch(image);
        ASSERT_EQ(patch.Problem, "");
        // The test's own IPS reader applies the patch to the unedited file and reports each
        // record's offset and size.
        const testing::TAppliedIps applied = testing::ApplyIps(file, patch.Bytes);
        EXPECT_EQ(applied.Problem, "");
        // The patched file must equal the saved file byte for byte, so a record may carry unedited
        // bytes, as when it starts a byte early, but never wrong ones.
        EXPECT_TRUE(applied.File == BuildSavedFile(image).Bytes);
        ASSERT_EQ(applied.Records.size(), c.Records.size());
        for (std::size_t i = 0; i < c.Records.size(); ++i) {
            EXPECT_EQ(applied.Records[i].Offset, c.Records[i].Offset) << "record " << i;
            EXPECT_EQ(applied.Records[i].Size, c.Records[i].Size) << "record " << i;
        }
    }
}

TEST(IpsPatch, PatchesThatCannotBeExactAreRefused) {
    const std::vector<std::uint8_t> file(256, 0x33);
    // linear(start) maps address 0x1000 to file offset start, and each later address to the next
    // offset.
    const auto linear = [](std::uint64_t start) {
        return [start](std::uint32_t address) -> std::optional<std::uint64_t> {
            return start + (address - 0x1000);
        };
    };
    const struct {
        const char* Name;
        std::function<std::optional<std::uint64_t>(std::uint32_t)> Offset;
        std::uint32_t EditAt;
        std::string SaveProblem;
        std::string IpsProblem;
    } cases[] = {
        {"an edit where no file byte lies",
         [](std::uint32_t address) -> std::optional<std::uint64_t> {
             if (address >= 0x1080) return std::nullopt;
             return address - 0x1000;
         },
         0x1090, "The edited byte at 00001090 has no place in the file.",
         "The edited byte at 00001090 has no place in the file."},
        {"two addresses over one file byte, with different values",
         [](std::uint32_t address) -> std::optional<std::uint64_t> {
             // Addresses 128 apart share one file byte: 0x1010 and 0x1090 both map to offset 0x10.
             return (address - 0x1000) % 128;
         },
         0x1010, "The edited bytes at 00001010 and 00001090 share one place in the file.",
         "The edited bytes at 00001010 and 00001090 share one place in the file."},
        {"an edit at 16 MiB into the file", linear(0xFFFFF0), 0x1010, "",
         "An IPS patch cannot reach file offset 01000000: its offsets end at 16 MiB."},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing::TFakeImage image(0x1000, file, c.Offset);
        image.WriteByte(c.EditAt, 0x44);
        // Over one file byte, the second address shows another value.
        image.WriteByte(c.EditAt + 0x80, 0x55);
        // Saving the whole file fails only in the first two cases. The third saves, but its edit
        // lands at 0xFFFFF0 + (0x1010 − 0x1000) = 0x1000000, which an IPS offset cannot reach.
        EXPECT_EQ(BuildSavedFile(image).Problem, c.SaveProblem);
        const std::string target = dir.Write("edits.ips", std::string("older"));
        EXPECT_EQ(ExportIpsPatch(image, target).Problem, c.IpsProblem);
        // A refused export leaves the older file as it was.
        EXPECT_EQ(testing::ReadFile(target), "older");
    }
    // A record that starts below 16 MiB may still carry bytes past it.
    const std::vector<std::uint8_t> large(0x1000100, 0x33);
    testing::TFakeImage image(0x1000, large, linear(0xFFFFF0));
    // 0x100F maps to 0xFFFFFF, the last offset below 16 MiB, and 0x1010 maps to 0x1000000; the two
    // edits form one record that starts at 0xFFFFFF.
    image.WriteByte(0x100F, 0x44);
    image.WriteByte(0x1010, 0x45);
    const TFileContents patch = BuildIpsPatch(image);
    EXPECT_EQ(patch.Problem, "");
    const testing::TAppliedIps applied = testing::ApplyIps(large, patch.Bytes);
    ASSERT_EQ(applied.Records.size(), 1u);
    EXPECT_EQ(applied.Records[0].Offset, 0xFFFFFFu);
    EXPECT_TRUE(applied.File == BuildSavedFile(image).Bytes);
}

} // namespace
} // namespace kelpo
