// Find Loads: the name strings of a disc file and the LUI pairs that address them, and its
// LBA built as an immediate or a pair or held in a data word; and the whole way from a disc
// to the places in its boot executable.

#include <cstring>
#include <gtest/gtest.h>

#include "analysis/loads/FindLoads.h"
#include "formats/disc/Disc.h"
#include "formats/disc/DiscFileRead.h"
#include "formats/loading/ImageKind.h"
#include "image/kinds/Access.h"
#include "support/ByteImage.h"
#include "support/IsoBuilder.h"
#include "support/MipsWords.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using namespace testing::mips;

// Checks FindLoads, which takes an image, a disc file's path and its LBA and lists the places that
// load that file, each with a kind. The kinds are a name string (NameText), the instruction that
// completes a LUI pair addressing that string (NamePair), or the LBA as an immediate, as a LUI
// pair, or as an aligned data word. Layout and Found let the tables speak in offsets from Base:
// Layout puts code at Base and a text at Base + 0x40, and Found wraps the bytes in an image and
// subtracts Base from each place. The disc test goes from a built ISO, through its boot
// executable, to the same places.
constexpr std::uint32_t Base = 0x80010000;

// Code words from Base, then a text at Base + 0x40.
std::vector<std::uint8_t> Layout(const std::vector<std::uint32_t>& words,
                                 const std::string& text = "") {
    std::vector<std::uint8_t> bytes = WordBytes(words);
    // Pads the code to 0x40 bytes so the text lands at Base + 0x40 for up to sixteen words. Two
    // words (8 bytes) are zero-filled to 0x40, which is where LUI 0x8001 with 0x40 points.
    bytes.resize(std::max<std::size_t>(bytes.size(), 0x40), 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Rounds the size up to whole words: 0x40 plus the 17 bytes of a versioned name and its NUL is
    // 0x51, and (0x51 + 3) & ~3 gives 0x54.
    bytes.resize((bytes.size() + 3) & ~std::size_t{3}, 0);
    return bytes;
}

using TPlaces = std::vector<std::pair<std::uint32_t, TLoadKind>>;

// Places come back as offsets from Base, so rows can name them as 0x04 or 0x40, and in the order
// FindLoads returns them.
TPlaces Found(const std::vector<std::uint8_t>& bytes, std::string_view path, std::uint32_t lba) {
    const auto image = testing::ByteImage(Base, bytes);
    TPlaces places;
    for (const TLoadPlace& place : FindLoads(*image, path, lba))
        places.push_back({place.Address - Base, place.Kind});
    return places;
}

TEST(FindLoadsTest, NameStringsAndThePairsThatAddressThem) {
    using enum TLoadKind;
    const std::string path = "DATA/FILE.BIN";
    // LUI a0, 0x8001 then ADDIU a0, a0, 0x40 builds 0x80010040, the text's address. The place
    // reported is the completing instruction at 0x04, not the LUI at 0x00.
    const std::vector<std::uint32_t> pair = {Lui(a0, 0x8001), Addiu(a0, a0, 0x40)};
    // Each row gives a layout and every place expected. An empty list means the name must not be
    // matched at all, not even as text: a name that ends a longer one, a different version, or a
    // longer name.
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        TPlaces Places;
    } rows[] = {
        {"backslashes and version, ADDIU",
         Layout(pair, std::string("\\DATA\\FILE.BIN;1\0", 17)),
         {{0x04, NamePair}, {0x40, NameText}}},
        {"no leading backslash, no version, lower case",
         Layout(pair, std::string("data\\file.bin\0", 14)),
         {{0x04, NamePair}, {0x40, NameText}}},
        {"after cdrom:",
         Layout(pair, std::string("cdrom:\\DATA\\FILE.BIN;1\0", 23)),
         {{0x04, NamePair}, {0x40, NameText}}},
        {"after cdrom0:, addressed past the device",
         Layout({Lui(a0, 0x8001), Addiu(a0, a0, 0x47)},
                std::string("cdrom0:\\DATA\\FILE.BIN\0", 22)),
         {{0x40, NameText}}},
        {"read by a load byte",
         Layout({Lui(a0, 0x8001), Nop, Lw(a1, 0x40, a0)}, std::string("\\DATA\\FILE.BIN;1\0", 17)),
         {{0x08, NamePair}, {0x40, NameText}}},
        {"the string alone",
         Layout({}, std::string("\\DATA\\FILE.BIN;1\0", 17)),
         {{0x40, NameText}}},
        {"the tail of a longer name", Layout(pair, std::string("\\XDATA\\FILE.BIN;1\0", 18)), {}},
        {"another version", Layout(pair, std::string("\\DATA\\FILE.BIN;12\0", 18)), {}},
        {"a longer name", Layout(pair, std::string("\\DATA\\FILE.BIN2\0", 16)), {}},
        {"a pair to another address",
         Layout({Lui(a0, 0x8001), Addiu(a0, a0, 0x44)}, std::string("\\DATA\\FILE.BIN;1\0", 17)),
         {{0x40, NameText}}},
        {"the register written between",
         Layout({Lui(a0, 0x8001), Addiu(a0, zr, 1), Addiu(a0, a0, 0x40)},
                std::string("\\DATA\\FILE.BIN;1\0", 17)),
         {{0x40, NameText}}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Found(row.Bytes, path, 999), row.Places) << row.Name;

    // At the very end of the range the NUL may lie past it.
    const std::string last = "\\DATA\\FILE.BIN";
    // Layout with no text ends at 0x40, so the name is appended with neither a NUL nor padding,
    // and the image ends on its last character.
    std::vector<std::uint8_t> bytes = Layout(pair);
    bytes.insert(bytes.end(), last.begin(), last.end());
    EXPECT_EQ(Found(bytes, path, 999), (TPlaces{{0x04, NamePair}, {0x40, NameText}}));
}

// Immediates count only when loaded from zr into a register other than zr. ADDIU sign-extends, so
// 0x9000 becomes 0xFFFF9000 and misses, while ORI gives 0x00009000. A pair is LUI 1 with 0x2345,
// (1 << 16) | 0x2345 = 0x12345, reported at the completing ORI or ADDIU (0x4 and 0xC); completed
// by a load, it is taken as an address instead. Data words count only at aligned offsets, so
// 0x12340000, and the 0x1234 a byte into the third word, are not reported.
TEST(FindLoadsTest, TheLbaAsImmediatePairOrDataWord) {
    using enum TLoadKind;
    // Sectors 0 to 15 are the ISO 9660 system area, so an LBA of 5 is not looked for in any form,
    // while 16 is found both as an immediate and as a word.
    const struct {
        const char* Name;
        std::uint32_t Lba;
        std::vector<std::uint32_t> Words;
        TPlaces Places;
    } rows[] = {
        {"ADDIU and ORI from zr",
         0x1234,
         {Addiu(a1, zr, 0x1234), Ori(t2, zr, 0x1234)},
         {{0x0, LbaImmediate}, {0x4, LbaImmediate}}},
        {"from another register, or into zr",
         0x1234,
         {Addiu(a1, t3, 0x1234), Ori(zr, zr, 0x1234)},
         {}},
        {"ADDIU widens past 0x7FFF, ORI does not",
         0x9000,
         {Addiu(a1, zr, 0x9000), Ori(a1, zr, 0x9000)},
         {{0x4, LbaImmediate}}},
        {"a LUI pair completed by ORI or ADDIU",
         0x12345,
         {Lui(t0, 1), Ori(t0, t0, 0x2345), Lui(t1, 1), Addiu(t1, t1, 0x2345)},
         {{0x4, LbaPair}, {0xC, LbaPair}}},
        {"a LUI pair completed by a load is an address",
         0x12345,
         {Lui(t0, 1), Lw(t1, 0x2345, t0)},
         {}},
        {"data words, aligned only",
         0x1234,
         {0x00001234, 0x12340000, 0x00123400},
         {{0x0, LbaWord}}},
        {"the system area is not looked for", 5, {Addiu(a1, zr, 5), 5}, {}},
        {"the first sector that can hold a file",
         16,
         {Addiu(a1, zr, 16), 16},
         {{0x0, LbaImmediate}, {0x4, LbaWord}}},
    };
    // These layouts carry no text, so only LBA places can appear for "X.BIN".
    for (const auto& row : rows)
        EXPECT_EQ(Found(Layout(row.Words), "X.BIN", row.Lba), row.Places) << row.Name;
    // LoadNameForms turns slashes into backslashes and gives four forms in this order: leading
    // backslash with ";1", leading backslash alone, then the same two without the leading
    // backslash. An empty path gives none.
    EXPECT_EQ(LoadNameForms("/DATA/X.BIN"),
              (std::vector<std::string>{"\\DATA\\X.BIN;1", "\\DATA\\X.BIN", "DATA\\X.BIN;1",
                                        "DATA\\X.BIN"}));
    EXPECT_TRUE(LoadNameForms("").empty());
}

TEST(FindLoadsTest, PlacesInTheBootExecutableOfADisc) {
    // The executable reads MOVIE.STR by name and OVERLAY.BIN by sector; it is laid out once to
    // learn where the disc puts the files, then written with those sectors.
    const auto exe = [](std::uint32_t overlayLba) {
        // The ADDIU at Base + 4 completes the pair to Base + 0x100, where the name goes. The ADDIU
        // carrying the overlay's sector is the fifth word, at Base + 0x10.
        std::vector<std::uint8_t> text = WordBytes({
            Lui(a0, 0x8001), Addiu(a0, a0, 0x100), Jal(0x80010400), Nop, // the file search
            Addiu(a0, zr, overlayLba), Jal(0x80010500), Nop,             // a read by sector
        });
        text.resize(0x100);
        const std::string name = "\\DATA\\MOVIE.STR;1";
        text.insert(text.end(), name.begin(), name.end());
        // Resizing to 0x200 zero-fills behind the name, which gives it its NUL.
        text.resize(0x200);
        // The sector is also kept as an aligned data word at 0x180, for the LbaWord place.
        testing::PutLong(text, 0x180, overlayLba); // a table of sectors
        text.resize(0x800);
        return testing::MakePsxExe(Base, 0x800, text, Base);
    };
    const auto build = [&](std::uint32_t overlayLba) {
        testing::TIsoBuilder builder;
        builder.AddFile("SYSTEM.CNF", {'B', 'O', 'O', 'T', '=', 'c', 'd', 'r', 'o', 'm', ':', 'M',
                                       'A', 'I', 'N', '.', 'E', 'X', 'E'});
        builder.AddFile("MAIN.EXE", exe(overlayLba));
        builder.AddFolder("DATA");
        builder.AddFile("DATA/MOVIE.STR", testing::Counting(9000));
        builder.AddFile("DATA/OVERLAY.BIN", testing::Counting(4000));
        return builder.Build();
    };
    // The text is resized to 0x800 whatever the sector, so both builds hold files of the same
    // sizes, and the second build places OVERLAY.BIN where the first did.
    const std::uint32_t overlay = build(0).Placed.at("DATA/OVERLAY.BIN").Lba;
    testing::TTempDir dir;
    TDisc disc;
    // Open and ReadDiscFile report failure as a message and success as an empty string.
    ASSERT_EQ(disc.Open(dir.Write("game.iso", build(overlay).Flat())), "");
    ASSERT_NE(disc.BootEntry(), nullptr);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadDiscFile(disc.Sectors(), *disc.BootEntry(), TDiscReading::Code, 2'000'000, bytes),
              "");
    // The boot executable read off the disc is written out and loaded as a PSX executable, so the
    // places are found in the loaded image.
    const auto image = LoadImageFile(dir.Write("MAIN.EXE", bytes), TImageKind::Psx);
    ASSERT_FALSE(image->Failed);

    const TDiscEntry& movie = *disc.Find("DATA/MOVIE.STR");
    EXPECT_EQ(FindLoads(*image, movie.Path, movie.Lba),
              (std::vector<TLoadPlace>{{Base + 4, TLoadKind::NamePair},
                                       {Base + 0x100, TLoadKind::NameText}}));
    const TDiscEntry& data = *disc.Find("DATA/OVERLAY.BIN");
    // Only sector forms are expected for OVERLAY.BIN; the pair at Base + 4 addresses the movie's
    // name, not this file.
    EXPECT_EQ(FindLoads(*image, data.Path, data.Lba),
              (std::vector<TLoadPlace>{{Base + 0x10, TLoadKind::LbaImmediate},
                                       {Base + 0x180, TLoadKind::LbaWord}}));
}

} // namespace
} // namespace kelpo
