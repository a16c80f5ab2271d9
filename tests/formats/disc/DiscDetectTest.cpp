// A disc image is told by its content before the sizes of RAM dumps are tried.

#include <gtest/gtest.h>

#include "formats/disc/DiscDetect.h"
#include "support/IsoBuilder.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

// Copies each char of the text as one byte.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A 2,048-byte image of size bytes with a volume descriptor at sector 16, as much of it as
// fits.
std::vector<std::uint8_t> Cooked(std::size_t size) {
    // The buffer is made at least 17 sectors so the descriptor at sector 16 fits, then cut to
    // size. For example, 16 * 2048 + 6 keeps only the descriptor's first six bytes.
    std::vector<std::uint8_t> image(std::max<std::size_t>(size, 17 * 2048));
    const std::vector<std::uint8_t> pvd = testing::PrimaryVolumeBytes(18, 2048, 20);
    std::copy(pvd.begin(), pvd.end(), image.begin() + 16 * 2048);
    image.resize(size);
    return image;
}

TEST(DiscDetectTest, FilesAreToldByTheirContent) {
    const std::string cue =
        "FILE \"game.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n";
    std::vector<std::uint8_t> rawMode0 = testing::RawSector(0, {}, 2);
    // Byte 15 of the raw sector set to 0 gives the "sync with mode 0" row.
    rawMode0[15] = 0;
    std::vector<std::uint8_t> brokenSync = testing::RawSector(0, {}, 2);
    // Byte 5 set to 0xFE gives the "broken sync" row.
    brokenSync[5] = 0xFE;
    std::vector<std::uint8_t> misplaced = Cooked(20 * 2048);
    // Replaces the descriptor's second byte, giving the "cD001" row.
    misplaced[16 * 2048 + 1] = 'c';
    // A cooked image sized exactly like a 2 MiB or 8 MiB RAM dump must still be detected by its
    // descriptor. A cut that keeps six descriptor bytes is detected; one that keeps five is not.
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Content;
        TDiscForm Form;
    } rows[] = {
        {"CUE sheet", Bytes(cue), TDiscForm::CueSheet},
        {"raw mode 2 sectors", testing::WrapIsoAsRaw(Cooked(20 * 2048), 2), TDiscForm::RawSectors},
        {"raw mode 1 sector", testing::RawSector(0, {}, 1), TDiscForm::RawSectors},
        {"2048-byte sectors", Cooked(20 * 2048), TDiscForm::CookedSectors},
        {"2048-byte sectors, exactly a 2 MiB RAM dump's size", Cooked(2'097'152),
         TDiscForm::CookedSectors},
        {"2048-byte sectors, exactly an 8 MiB RAM dump's size", Cooked(8'388'608),
         TDiscForm::CookedSectors},
        {"2048-byte sectors cut after the identifier", Cooked(16 * 2048 + 6),
         TDiscForm::CookedSectors},
        {"the sync with mode 0", rawMode0, TDiscForm::None},
        {"a broken sync", brokenSync, TDiscForm::None},
        {"\"cD001\"", misplaced, TDiscForm::None},
        {"2048-byte sectors cut before the identifier", Cooked(16 * 2048 + 5), TDiscForm::None},
        {"a PS-X EXE", testing::MakePsxExe(0x80010000, 0x800, testing::Counting(0x800)),
         TDiscForm::None},
        {"an empty file", {}, TDiscForm::None},
        {"a sheet that names no track", Bytes("FILE \"game.bin\" BINARY\n"), TDiscForm::None},
        {"a text", Bytes("Just some notes\nabout a game\n"), TDiscForm::None},
        {"a sheet longer than 64 KiB", Bytes(cue + std::string(64 * 1024, '\n')), TDiscForm::None},
        {"a 2 MiB RAM dump", std::vector<std::uint8_t>(2'097'152, 0x00), TDiscForm::None},
    };
    testing::TTempDir dir;
    for (const auto& row : rows) {
        const std::vector<std::uint8_t>& content = row.Content;
        // Each row is checked twice: once through a file on disk, and once from memory with only
        // the first DiscProbeBytes bytes plus the full size. Both must give the same form.
        const std::string file = dir.Write("probe", content);
        EXPECT_EQ(DetectDiscForm(file), row.Form) << row.Name;
        const std::size_t head = std::min(content.size(), DiscProbeBytes);
        EXPECT_EQ(DiscFormOf(std::span(content).first(head), content.size()), row.Form) << row.Name;
    }
    // A missing path and a folder both give None.
    EXPECT_EQ(DetectDiscForm((dir.Path() / "missing").string()), TDiscForm::None);
    EXPECT_EQ(DetectDiscForm(dir.Path().string()), TDiscForm::None);
}

} // namespace
} // namespace kelpo
