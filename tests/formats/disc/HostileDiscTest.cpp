// Hostile disc images: a bad volume descriptor or root directory fails the disc with what
// and where; a bad entry deeper down is reported with what and where and skipped, and the
// rest of the disc stays usable. None of them crashes, hangs or allocates what a record
// claims (the tests run under AddressSanitizer, which refuses allocations of gigabytes).

#include <functional>
#include <gtest/gtest.h>

#include "formats/disc/Disc.h"
#include "formats/disc/DiscFileRead.h"
#include "formats/disc/SystemCnf.h"
#include "support/IsoBuilder.h"
#include "support/TempFiles.h"

namespace kelpo {
namespace {

using testing::TIsoImage;
using TBytes = std::vector<std::uint8_t>;

// Logical block size of the flat image; the primary volume descriptor sits at sector 16, that is
// byte 16 * 2048 = 32768, and record offsets divide by it into a sector and a byte within that
// sector.
constexpr std::size_t Sector = 2048;

// Copies the characters as they are, with no terminating zero, so a file made from it is exactly
// as long as the text.
TBytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// The disc the rows damage: a boot executable and SYSTEM.CNF in the root, a folder with two
// files and a subfolder, and a last folder whose file ends the image.
TIsoImage BaseDisc() {
    // Each folder is added before the files placed in it. LAST.BIN's 5,000 bytes take three
    // sectors (2,048 + 2,048 + 904), which the truncated-image row relies on.
    testing::TIsoBuilder builder;
    builder.AddFile("SYSTEM.CNF", Text("BOOT = cdrom:\\MAIN.EXE;1\r\n"));
    builder.AddFile("MAIN.EXE", testing::MakePsxExe(0x80010000, 0x800, testing::Counting(0x800)));
    builder.AddFolder("DATA");
    builder.AddFile("DATA/A.BIN", testing::Counting(3000));
    builder.AddFile("DATA/B.BIN", testing::Counting(100));
    builder.AddFolder("DATA/SUB");
    builder.AddFile("DATA/SUB/C.BIN", testing::Counting(10));
    builder.AddFolder("END");
    builder.AddFile("END/LAST.BIN", testing::Counting(5000));
    return builder.Build();
}

// Writes an ISO 9660 both-endian 32-bit field: four bytes least significant first, then the same
// four most significant first. For 0x00000012, bytes at..at+3 become 12 00 00 00 and at+4..at+7
// become 00 00 00 12; i counts up from at and down from at+7.
void PutBoth32(TBytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        bytes[at + 7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Where the record of a path lies in the flat image.
std::size_t RecordOf(const TIsoImage& layout, const std::string& path) {
    // Placed.at throws std::out_of_range for a path the builder never placed, so a misspelt path
    // in a row stops the test rather than damaging some other byte.
    return static_cast<std::size_t>(layout.Placed.at(path).RecordOffset);
}

// Byte 2 of a directory record starts the both-endian extent location, the first sector of the
// file or folder.
void SetLba(TBytes& iso, const TIsoImage& layout, const std::string& path, std::uint32_t lba) {
    PutBoth32(iso, RecordOf(layout, path) + 2, lba);
}

// Byte 10 of a directory record starts the both-endian data length in bytes.
void SetSize(TBytes& iso, const TIsoImage& layout, const std::string& path, std::uint32_t size) {
    PutBoth32(iso, RecordOf(layout, path) + 10, size);
}

// Gives the record of a path another identifier, its record length unchanged.
void SetIdentifier(TBytes& iso, const TIsoImage& layout, const std::string& path,
                   const std::string& identifier) {
    // Byte 32 holds the identifier length and the identifier starts at byte 33. A longer
    // identifier overwrites the bytes that followed the old one inside the record; a shorter one
    // leaves them in place past the new length.
    const std::size_t at = RecordOf(layout, path);
    iso[at + 32] = static_cast<std::uint8_t>(identifier.size());
    std::copy(identifier.begin(), identifier.end(),
              iso.begin() + static_cast<std::ptrdiff_t>(at) + 33);
}

// The root directory record lies at byte 156 of the primary volume descriptor: 16 * 2048 + 156 =
// 32924. Rows touch its length at +0, extent at +2, data length at +10 and flags at +25.
std::size_t RootPvd() {
    return 16 * Sector + 156;
}

// Iso writes the 2,048-byte image as it is; Raw first wraps it in 2,352-byte MODE2 sectors, so
// sync patterns and subheaders can be damaged too.
enum class TForm { Iso, Raw };

// Rows are built by aggregate initialisation, so their brace lists must keep this member order:
// Name, Form, Damage, DamageRaw, Failure, Problem, Gone, Kept.
struct TRow {
    const char* Name;
    TForm Form = TForm::Iso;
    // Damages the 2,048-byte image, then (for Raw) the raw one.
    std::function<void(TBytes& iso, const TIsoImage& layout)> Damage;
    std::function<void(TBytes& raw, const TIsoImage& layout)> DamageRaw;
    // The failure, after "Cant read disc image: <image>", or "" when the disc opens.
    std::string Failure;
    // A problem the open reports, and the paths that must be gone and still there.
    std::string Problem;
    std::vector<std::string> Gone;
    std::vector<std::string> Kept;
};

// Builds a fresh BaseDisc for every row, so no damage carries from one row to the next. Damage to
// the flat image comes before wrapping, raw damage after it. Every row writes the same file name,
// replacing the previous row's image.
std::string ImageName(const testing::TTempDir& dir, const TRow& row) {
    const TIsoImage layout = BaseDisc();
    TBytes iso = layout.Flat();
    if (row.Damage) row.Damage(iso, layout);
    if (row.Form == TForm::Iso) return dir.Write("hostile.iso", iso);
    TBytes raw = testing::WrapIsoAsRaw(iso, 2);
    if (row.DamageRaw) row.DamageRaw(raw, layout);
    return dir.Write("hostile.bin", raw);
}

// Raw sectors lie back to back from sector 0, 2,352 bytes each: sector 18 starts at byte 18 * 2352
// = 42336, the offset the missing-sync message names.
std::size_t RawOffset(std::uint32_t lba) {
    return static_cast<std::size_t>(lba) * 2352;
}

// A row with a Failure must fail Open with exactly that text and leave no entries; any other row
// must open, report its Problem as a substring of some problem, find no Gone path, and let each
// Kept file be read whole in the Extracted reading under a 1 MiB limit.
void CheckRow(const TRow& row, const std::string& image) {
    SCOPED_TRACE(row.Name);
    TDisc disc;
    const std::string failure = disc.Open(image);
    if (!row.Failure.empty()) {
        EXPECT_EQ(failure, "Cant read disc image: " + row.Failure);
        EXPECT_TRUE(disc.Entries().empty());
        return;
    }
    ASSERT_EQ(failure, "");
    // Starts true when the row expects no problem, so the loop then accepts any list of problems,
    // even one with unrelated entries.
    bool reported = row.Problem.empty();
    for (const std::string& problem : disc.Problems())
        reported = reported || problem.find(row.Problem) != std::string::npos;
    // Problems may be empty here, so the message guards front() with the ternary.
    EXPECT_TRUE(reported) << "no problem says: " << row.Problem << "\nfirst: "
                          << (disc.Problems().empty() ? "(none)" : disc.Problems().front());
    for (const std::string& path : row.Gone)
        EXPECT_EQ(disc.Find(path), nullptr) << path;
    for (const std::string& path : row.Kept) {
        const TDiscEntry* entry = disc.Find(path);
        ASSERT_NE(entry, nullptr) << path;
        std::vector<std::uint8_t> bytes;
        // Kept folders only have to be found; there are no bytes to read.
        if (!entry->Folder) {
            EXPECT_EQ(ReadDiscFile(disc.Sectors(), *entry, TDiscReading::Extracted, 1 << 20, bytes),
                      "")
                << path;
        }
    }
}

// Every row here damages the volume descriptor, the root record or the sectors beneath them, and
// each must fail the whole open.
TEST(HostileDiscTest, BadVolumeDescriptorsAndRootsFailTheDisc) {
    // Copies sector 16 out, lets the row change it, even replace it outright, then copies the
    // result back over the image at sector 16.
    const auto pvd = [](std::function<void(TBytes&)> change) {
        return [change](TBytes& iso, const TIsoImage&) {
            TBytes sector(iso.begin() + 16 * Sector, iso.begin() + 17 * Sector);
            change(sector);
            std::copy(sector.begin(), sector.end(), iso.begin() + 16 * Sector);
        };
    };
    testing::TTempDir dir;
    const std::string bin = (dir.Path() / "hostile.bin").string();
    // The sector count of the undamaged image; the past-the-end messages quote it as what the
    // image holds.
    const std::string sectors = std::to_string(BaseDisc().Sectors);
    // Worked numbers behind the messages: 0xFFFFF800 is 4294965248 bytes against a folder limit of
    // 4194304 (2,048 sectors of 2,048 bytes); a root at sector 0xFFFFFFFF reports a range of that
    // one sector, not a wrapped one; cutting the raw image 100 bytes into sector 18 leaves 18
    // whole sectors, the partial one uncounted. Byte 3 of a raw sector lies inside its sync
    // pattern; byte 18 is the XA subheader's submode, whose bit 0x20 marks Form 2.
    const TRow rows[] = {
        {"no volume descriptor",
         TForm::Raw,
         pvd([](TBytes& s) { std::fill(s.begin(), s.end(), 0); }),
         nullptr,
         "volume descriptor at sector 16: no \"CD001\"",
         "",
         {},
         {}},
        {"the set ends first",
         TForm::Iso,
         pvd([](TBytes& s) { s = testing::TerminatorBytes(); }),
         nullptr,
         "volume descriptor at sector 16: the set of descriptors ends without a primary volume "
         "descriptor",
         "",
         {},
         {}},
        {"blocks of 512 bytes",
         TForm::Iso,
         pvd([](TBytes& s) {
             // Bytes 128 to 131 of the descriptor hold the logical block size both-endian; only
             // the little-endian half changes here, to 0x0200 = 512, and the expected message
             // shows the reader takes that half.
             s[128] = 0;
             s[129] = 2;
         }),
         nullptr,
         "volume descriptor at sector 16: logical blocks of 512 bytes, not 2048",
         "",
         {},
         {}},
        {"a root record of 20 bytes",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage&) { iso[RootPvd()] = 20; },
         nullptr,
         "volume descriptor at sector 16: the root directory record is 20 bytes long, not 34",
         "",
         {},
         {}},
        {"a root record that is no folder",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage&) { iso[RootPvd() + 25] = 0; },
         nullptr,
         "volume descriptor at sector 16: the root directory record is not marked as a folder",
         "",
         {},
         {}},
        {"a root of 0 bytes",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage&) { PutBoth32(iso, RootPvd() + 10, 0); },
         nullptr,
         "the root directory (sector 18, 0 bytes) is empty (0 bytes)",
         "",
         {},
         {}},
        {"a root of 4 GiB",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage&) { PutBoth32(iso, RootPvd() + 10, 0xFFFFF800); },
         nullptr,
         "the root directory (sector 18, 4294965248 bytes) claims 4294965248 bytes, more than a "
         "folder may hold (4194304)",
         "",
         {},
         {}},
        {"a root past the end",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage&) { PutBoth32(iso, RootPvd() + 2, 0xFFFFFFFF); },
         nullptr,
         "the root directory (sector 4294967295, 2048 bytes) lies past the end of the image "
         "(sectors 4294967295 to 4294967295; the image holds " +
             sectors + ")",
         "",
         {},
         {}},
        {"a root sector without its sync",
         TForm::Raw,
         nullptr,
         [](TBytes& raw, const TIsoImage&) { raw[RawOffset(18) + 3] = 0; },
         "the root directory (sector 18, 2048 bytes): sector 18 has no sync pattern (byte 42336 "
         "of " +
             bin + ")",
         "",
         {},
         {}},
        {"a root sector of Form 2",
         TForm::Raw,
         nullptr,
         [](TBytes& raw, const TIsoImage&) { raw[RawOffset(18) + 18] = 0x20; },
         "the root directory (sector 18, 2048 bytes): sector 18 is a Form 2 sector",
         "",
         {},
         {}},
        {"cut before the root",
         TForm::Raw,
         nullptr,
         [](TBytes& raw, const TIsoImage&) { raw.resize(RawOffset(18) + 100); },
         "the root directory (sector 18, 2048 bytes) lies past the end of the image (sectors 18 to "
         "18; the image holds 18)",
         "",
         {},
         {}},
        {"cut before the volume descriptor",
         TForm::Raw,
         nullptr,
         [](TBytes& raw, const TIsoImage&) { raw.resize(RawOffset(10)); },
         "volume descriptor at sector 16: sector 16 lies past the end of the image (10 sectors)",
         "",
         {},
         {}},
    };
    // All rows share one directory; ImageName overwrites the image each time.
    for (const TRow& row : rows)
        CheckRow(row, ImageName(dir, row));
}

// The reader gives up after a bounded run of descriptors rather than walking to the image's end:
// here 84 descriptors carry the "CD001" identifier, none primary and none a terminator, and the
// search stops at sector 79 with 20 sectors still unread.
TEST(HostileDiscTest, DescriptorsThatNeverEndFailTheDisc) {
    testing::TTempDir dir;
    // One hundred zeroed sectors; sectors 0 to 15 stay zero as the system area.
    TBytes iso(100 * Sector);
    for (std::uint32_t lba = 16; lba < 100; ++lba) {
        // Descriptor type 2, which is neither the primary type 1 nor the terminator type 255.
        iso[lba * Sector] = 2;
        // The standard identifier follows the type byte, at bytes 1 to 5.
        std::copy_n("CD001", 5, iso.begin() + lba * Sector + 1);
    }
    TDisc disc;
    EXPECT_EQ(disc.Open(dir.Write("endless.iso", iso)),
              "Cant read disc image: no primary volume descriptor in sectors 16 to 79");
}

// Each row damages one record or folder below the root; the open must succeed, name what and
// where, drop the damaged entry with what lies under it, and keep the rest readable.
TEST(HostileDiscTest, BadEntriesAreReportedAndSkipped) {
    // Renders a record's place as the messages do: its byte offset in the flat image split into a
    // sector and a byte within that sector.
    const auto at = [](const TIsoImage& layout, const std::string& path) {
        const auto& placed = layout.Placed.at(path);
        const std::size_t record = static_cast<std::size_t>(placed.RecordOffset);
        return "(sector " + std::to_string(record / Sector) + ", byte " +
               std::to_string(record % Sector) + ")";
    };
    const TIsoImage layout = BaseDisc();
    // DATA's first sector, used both as a loop target and as the raw sector to damage.
    const std::uint32_t data = layout.Placed.at("DATA").Lba;
    const std::string sectors = std::to_string(layout.Sectors);
    // Entries outside DATA, kept whenever only DATA or something inside it is damaged.
    const std::vector<std::string> rest = {"MAIN.EXE", "SYSTEM.CNF", "END/LAST.BIN"};
    // Kept when only B.BIN's record is damaged: the files beside it and below its folder still
    // read.
    const std::vector<std::string> all = {"MAIN.EXE", "SYSTEM.CNF", "END/LAST.BIN", "DATA/A.BIN",
                                          "DATA/SUB/C.BIN"};
    // The prefix names the folder and then the place of the damaged record itself, here A.BIN's or
    // B.BIN's, not the place of the folder.
    const std::string inData = "in folder /DATA " + at(layout, "DATA/A.BIN") + ": ";
    const std::string inDataB = "in folder /DATA " + at(layout, "DATA/B.BIN") + ": ";
    // Further worked cases: a zero length at A.BIN loses the rest of its sector, so B.BIN and SUB
    // go with it; a name length of 200 cannot fit A.BIN's 54-byte record; "A;1;1" loses only its
    // last version and stays as DATA/A;1 with no problem; control and backslash bytes appear as \x
    // escapes (0x1B, 0x7F, 0x5C), so the message holds no raw control byte. The two 4 GiB rows
    // match only a leading part of the message.
    const TRow rows[] = {
        {"a folder that loops back to the root",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetLba(iso, l, "DATA", 18); },
         nullptr,
         "",
         "folder /DATA " + at(layout, "DATA") +
             " is the root directory again (sector 18), a loop; skipped",
         {"DATA", "DATA/A.BIN"},
         rest},
        {"a folder that loops back to its parent",
         TForm::Iso,
         [data](TBytes& iso, const TIsoImage& l) { SetLba(iso, l, "DATA/SUB", data); },
         nullptr,
         "",
         "folder /DATA/SUB " + at(layout, "DATA/SUB") + " is /DATA again (sector " +
             std::to_string(data) + "), a loop; skipped",
         {"DATA/SUB"},
         {"DATA/A.BIN", "DATA/B.BIN", "MAIN.EXE"}},
        {"a folder past the end",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetLba(iso, l, "DATA/SUB", 0x00FFFFFF); },
         nullptr,
         "",
         "folder /DATA/SUB " + at(layout, "DATA/SUB") +
             " lies past the end of the image (sectors 16777215 to 16777215; the image holds " +
             sectors + "); skipped",
         {"DATA/SUB"},
         {"DATA/A.BIN", "MAIN.EXE"}},
        {"a folder of 4 GiB",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetSize(iso, l, "DATA", 0xFFFFF800); },
         nullptr,
         "",
         "claims 4294965248 bytes, more than a folder may hold (4194304); skipped",
         {"DATA"},
         rest},
        {"a folder of 0 bytes",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetSize(iso, l, "DATA", 0); },
         nullptr,
         "",
         "folder /DATA " + at(layout, "DATA") + " is empty (0 bytes); skipped",
         {"DATA"},
         rest},
        {"a file past the end",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetLba(iso, l, "DATA/B.BIN", 0x7FFFFFF0); },
         nullptr,
         "",
         "/DATA/B.BIN " + at(layout, "DATA/B.BIN") +
             " lies past the end of the image (100 bytes from sector 2147483632; the image holds " +
             sectors + " sectors); skipped",
         {"DATA/B.BIN"},
         all},
        {"a file of 4 GiB",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetSize(iso, l, "DATA/B.BIN", 0xFFFFFFFF); },
         nullptr,
         "",
         "/DATA/B.BIN " + at(layout, "DATA/B.BIN") +
             " lies past the end of the image (4294967295 bytes",
         {"DATA/B.BIN"},
         all},
        {"a record of length 0 before more",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { iso[RecordOf(l, "DATA/A.BIN")] = 0; },
         nullptr,
         "",
         inData + "a record of length 0 before more records; the rest of the sector is skipped",
         {"DATA/A.BIN", "DATA/B.BIN", "DATA/SUB"},
         rest},
        {"a record of 20 bytes",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { iso[RecordOf(l, "DATA/A.BIN")] = 20; },
         nullptr,
         "",
         inData + "a record of 20 bytes, shorter than 34; the rest of the sector is skipped",
         {"DATA/A.BIN", "DATA/B.BIN"},
         rest},
        {"a record past its folder's end",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) {
             // DATA's length becomes B.BIN's byte within its sector plus 10, so the folder ends 10
             // bytes into B.BIN's 54-byte record; A.BIN before it is read in full.
             SetSize(iso, l, "DATA",
                     static_cast<std::uint32_t>(RecordOf(l, "DATA/B.BIN") % Sector + 10));
         },
         nullptr,
         "",
         inDataB + "a record of 54 bytes runs past the 10 bytes left in its sector",
         {"DATA/B.BIN", "DATA/SUB"},
         {"DATA/A.BIN", "MAIN.EXE"}},
        {"a name past its record",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { iso[RecordOf(l, "DATA/A.BIN") + 32] = 200; },
         nullptr,
         "",
         inData + "a name of 200 bytes runs past its record of 54",
         {"DATA/A.BIN"},
         rest},
        {"a name of 0 bytes",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { iso[RecordOf(l, "DATA/A.BIN") + 32] = 0; },
         nullptr,
         "",
         inData + "a record with a name of 0 bytes",
         {"DATA/A.BIN"},
         rest},
        {"a name \"..\"",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", "..;1"); },
         nullptr,
         "",
         inData + "the name \"..;1\" cannot stand in a path; skipped",
         {"DATA/A.BIN"},
         {"DATA/B.BIN", "MAIN.EXE"}},
        {"a name \".\"",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", "."); },
         nullptr,
         "",
         inData + "the name \".\" cannot stand in a path; skipped",
         {"DATA/A.BIN"},
         {"DATA/B.BIN"}},
        {"a name of a version alone",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", ";1"); },
         nullptr,
         "",
         inData + "the name \";1\" cannot stand in a path; skipped",
         {"DATA/A.BIN"},
         {"DATA/B.BIN"}},
        {"a name with '/'",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", "../../X;1"); },
         nullptr,
         "",
         inData + "the name \"../../X;1\" holds '/'; skipped",
         {"DATA/A.BIN"},
         {"DATA/B.BIN"}},
        {"a folder named with '/'",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA", "/ETC"); },
         nullptr,
         "",
         "in the root folder " + at(layout, "DATA") + ": the name \"/ETC\" holds '/'; skipped",
         {"DATA", "DATA/A.BIN"},
         rest},
        {"a name with '\\'",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", "..\\X;1"); },
         nullptr,
         "",
         inData + "the name \"..\\x5CX;1\" holds '\\'; skipped",
         {"DATA/A.BIN"},
         {"DATA/B.BIN"}},
        {"a name that ends in a version after its version",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", "A;1;1"); },
         nullptr,
         "",
         "",
         {"DATA/A.BIN"},
         {"DATA/A;1", "DATA/B.BIN"}},
        {"a name with a control byte",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", "A\x1B[2J;1"); },
         nullptr,
         "",
         inData + "the name \"A\\x1B[2J;1\" holds the control byte 0x1B; skipped",
         {"DATA/A.BIN"},
         {"DATA/B.BIN"}},
        {"a name with DEL",
         TForm::Iso,
         [](TBytes& iso, const TIsoImage& l) { SetIdentifier(iso, l, "DATA/A.BIN", "A\x7F;1"); },
         nullptr,
         "",
         inData + "the name \"A\\x7F;1\" holds the control byte 0x7F; skipped",
         {"DATA/A.BIN"},
         {"DATA/B.BIN"}},
        {"a truncated image",
         TForm::Raw,
         nullptr,
         [](TBytes& raw, const TIsoImage& l) {
             // Keeps LAST.BIN's first sector whole and 700 bytes of its second; a file of 5,000
             // bytes needs three sectors, so it lies past the end while every file placed before
             // it still reads.
             raw.resize(RawOffset(l.Placed.at("END/LAST.BIN").Lba + 1) + 700);
         },
         "",
         "/END/LAST.BIN " + at(layout, "END/LAST.BIN") + " lies past the end of the image",
         {"END/LAST.BIN"},
         {"MAIN.EXE", "DATA/A.BIN", "DATA/SUB/C.BIN"}},
        {"a folder sector without its sync",
         TForm::Raw,
         nullptr,
         [data](TBytes& raw, const TIsoImage&) { raw[RawOffset(data) + 1] = 0; },
         "",
         "in folder /DATA: sector " + std::to_string(data) + " has no sync pattern (byte " +
             std::to_string(RawOffset(data)) + " of ",
         {"DATA/A.BIN", "DATA/SUB"},
         rest},
        {"a folder sector of Form 2",
         TForm::Raw,
         nullptr,
         [data](TBytes& raw, const TIsoImage&) { raw[RawOffset(data) + 18] = 0x24; },
         "",
         "in folder /DATA: sector " + std::to_string(data) +
             " is a Form 2 sector; the rest of the folder is skipped",
         {"DATA/A.BIN"},
         rest},
    };
    // One directory for all rows; each writes hostile.iso or hostile.bin anew.
    testing::TTempDir dir;
    for (const TRow& row : rows)
        CheckRow(row, ImageName(dir, row));
}

// Nesting and a flood of bad records must both stop at a limit instead of growing the walk or the
// problem list without end.
TEST(HostileDiscTest, DeepFoldersAndFloodsOfBadRecordsStayBounded) {
    testing::TTempDir dir;
    // 40 folders, one in the other.
    testing::TIsoBuilder deep;
    std::string path;
    // Builds D1, D1/D2, and so on down to D1/.../D40, each folder added after its parent.
    for (int level = 1; level <= 40; ++level) {
        path += (path.empty() ? "" : "/") + std::string("D") + std::to_string(level);
        deep.AddFolder(path);
    }
    // TOP.BIN sits in the root, beside D1.
    deep.AddFile("TOP.BIN", testing::Counting(10));
    TDisc disc;
    ASSERT_EQ(disc.Open(dir.Write("deep.iso", deep.Build().Flat())), "");
    // Only D33, the first folder past 32 levels, is reported; the seven below it are skipped with
    // it and add no problem of their own.
    ASSERT_EQ(disc.Problems().size(), 1U);
    EXPECT_NE(disc.Problems()[0].find("/D32/D33 (sector"), std::string::npos) << disc.Problems()[0];
    EXPECT_NE(disc.Problems()[0].find("lies deeper than 32 folders; skipped"), std::string::npos);
    // 32 folders, D1 to D32, and TOP.BIN make 33 entries; the root itself is not an entry.
    EXPECT_EQ(disc.Entries().size(), 33U);

    // 300 records whose names hold a control byte.
    testing::TIsoBuilder flood;
    // Names F1000 to F1299 all have five characters, so each identifier is the same length and
    // byte 33 is always the first character of the name.
    for (int i = 0; i < 300; ++i)
        flood.AddFile("F" + std::to_string(1000 + i), testing::Counting(1));
    flood.AddFile("GOOD.BIN", testing::Counting(1));
    const TIsoImage layout = flood.Build();
    TBytes iso = layout.Flat();
    for (int i = 0; i < 300; ++i)
        iso[RecordOf(layout, "F" + std::to_string(1000 + i)) + 33] = 0x01;
    // The same TDisc is opened again; anything the deep disc left behind would show in the counts
    // below.
    ASSERT_EQ(disc.Open(dir.Write("flood.iso", iso)), "");
    // MaxProblems problems are kept and one more line counts the rest.
    ASSERT_EQ(disc.Problems().size(), MaxProblems + 1);
    EXPECT_EQ(disc.Problems().back(), "100 more problems are not shown");
    // GOOD.BIN is the only record left, which shows the flood did not stop the walk of the root.
    ASSERT_EQ(disc.Entries().size(), 1U);
    EXPECT_EQ(disc.Entries()[0].Path, "GOOD.BIN");
}

// A SYSTEM.CNF that is too long, unreadable or points to another device still lets the disc open;
// the boot falls back to PSX.EXE.
TEST(HostileDiscTest, BadSystemCnfLeavesPsxExeAsTheBootExecutable) {
    // One MiB of DEL bytes, with no line of any use.
    std::string megabyte(1 << 20, '\x7F');
    // Replaces 26 characters with a 26-character line, so the text stays 1 MiB long and the BOOT
    // line starts at byte 70000, past the first 65536 bytes.
    megabyte.replace(70'000, 26, "\nBOOT = cdrom:\\LATE.EXE;1\n");
    std::string junk;
    // 4,096 bytes stepping through values by 37, with no BOOT line to find.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 37) & 0xFF);
    const struct {
        const char* Name;
        std::string Text;
        std::string Problem; // "" for none
        // For the megabyte only MaxSystemCnfBytes are kept; otherwise the whole text is, and the
        // host line with its CR LF is 25 bytes.
        std::size_t Kept;    // bytes of text kept
    } rows[] = {
        {"a megabyte, the BOOT line beyond its first 64 KiB", megabyte, "", MaxSystemCnfBytes},
        {"binary junk", junk, "", junk.size()},
        {"a BOOT line naming another device", "BOOT = host:\\MAIN.EXE;1\r\n",
         "SYSTEM.CNF line 1: BOOT does not name a file on cdrom:; the boot executable is taken to "
         "be PSX.EXE",
         25},
    };
    testing::TTempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        testing::TIsoBuilder builder;
        builder.AddFile("SYSTEM.CNF", Text(row.Text));
        // PSX.EXE holds only 100 counting bytes; BootEntry needs it found, not runnable.
        builder.AddFile("PSX.EXE", testing::Counting(100));
        TDisc disc;
        // Each row writes cnf.iso over the previous one.
        ASSERT_EQ(disc.Open(dir.Write("cnf.iso", builder.Build().Flat())), "");
        EXPECT_TRUE(disc.HasSystemCnf());
        EXPECT_EQ(disc.SystemCnfText().size(), row.Kept);
        // With no usable BOOT line, BootPath falls back to PSX.EXE.
        EXPECT_EQ(disc.BootPath(), "PSX.EXE");
        ASSERT_NE(disc.BootEntry(), nullptr);
        if (row.Problem.empty())
            EXPECT_TRUE(disc.Problems().empty()) << disc.Problems().front();
        else
            EXPECT_EQ(disc.Problems(), std::vector<std::string>{row.Problem});
    }

    // A SYSTEM.CNF past the end of the image is skipped; the disc boots PSX.EXE.
    testing::TIsoBuilder builder;
    builder.AddFile("SYSTEM.CNF", Text("BOOT = cdrom:\\MAIN.EXE;1\r\n"));
    const TIsoImage layout = builder.Build();
    TBytes iso = layout.Flat();
    // Sector 5000 lies far past this one-file image, so SYSTEM.CNF is skipped as a bad entry.
    SetLba(iso, layout, "SYSTEM.CNF", 5000);
    TDisc disc;
    ASSERT_EQ(disc.Open(dir.Write("cnf.iso", iso)), "");
    // Once skipped, SYSTEM.CNF counts as absent.
    EXPECT_FALSE(disc.HasSystemCnf());
    EXPECT_EQ(disc.BootPath(), "PSX.EXE");
    // No PSX.EXE was added, so the fallback path names nothing on the disc and BootEntry is null.
    EXPECT_EQ(disc.BootEntry(), nullptr);
}

// Each row writes a new game.cue beside the same game.bin and opens it; a failing sheet must say
// which line and why, and a missing file that holds only audio tracks is merely noted.
TEST(HostileDiscTest, CueSheetsThatCannotBeReadSayWhy) {
    testing::TTempDir dir;
    // BaseDisc wrapped as MODE2 raw sectors, the track every working sheet points at.
    const TBytes raw = testing::WrapIsoAsRaw(BaseDisc().Flat(), 2);
    const std::string bin = dir.Write("game.bin", raw);
    // Only the path; each row writes the sheet before opening it.
    const std::string sheet = (dir.Path() / "game.cue").string();
    // INDEX 01 10:00:00 is 10 * 60 * 75 = 45,000 frames, and 45,000 * 2,352 = 105,840,000 bytes,
    // beyond the raw image. 00:61:00 fails for its 61 seconds. The last row names the track by a
    // path with backslashes and another case, yet the sheet opens with no problem.
    const struct {
        const char* Name;
        std::string Sheet;
        std::string Failure; // after "Cant read disc image: "; "" when it opens
        std::string Note;    // what Problems says when it opens
    } rows[] = {
        {"a missing track file",
         "FILE \"gone.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n",
         sheet + " line 1: \"gone.bin\" is not there", ""},
        {"a track type Kelpo cannot read",
         "FILE game.bin BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\n",
         sheet + " line 2: track 1 is MODE2/2336, which Kelpo cannot read", ""},
        {"an audio track first", "FILE game.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         sheet + " line 2: track 1 is an audio track; the first track must hold the data", ""},
        {"a data track in a WAVE file",
         "FILE game.bin WAVE\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n",
         sheet + " line 1: a data track in a WAVE file, which Kelpo cannot read", ""},
        {"a broken sheet", "FILE game.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:61:00\n",
         sheet + " line 3: the time is not mm:ss:ff", ""},
        {"a data track past its file's end",
         "FILE game.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 10:00:00\n",
         bin + ": the data track begins at byte 105840000, past the end of the file (" +
             std::to_string(raw.size()) + " bytes)",
         ""},
        {"a missing audio file",
         "FILE game.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n"
         "FILE \"track 2.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
         "", sheet + " line 4: \"track 2.bin\" is not there; its tracks are not needed"},
        {"a track file named from another system in another case",
         "FILE \"C:\\Games\\GAME.BIN\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        dir.Write("game.cue", row.Sheet);
        TDisc disc;
        const std::string failure = disc.Open(sheet);
        if (!row.Failure.empty()) {
            EXPECT_EQ(failure, "Cant read disc image: " + row.Failure);
            // A failed open leaves nothing to look at, so the row ends here.
            continue;
        }
        ASSERT_EQ(failure, "");
        // C.BIN is the deepest file, so finding it shows the whole tree was read through the
        // sheet.
        EXPECT_NE(disc.Find("DATA/SUB/C.BIN"), nullptr);
        if (row.Note.empty())
            EXPECT_TRUE(disc.Problems().empty()) << disc.Problems().front();
        else
            EXPECT_EQ(disc.Problems(), std::vector<std::string>{row.Note});
    }

    // A short text file is taken for neither a sheet nor an image; the message says so and names
    // the file.
    TDisc disc;
    EXPECT_EQ(disc.Open(dir.Write("notes.txt", "Notes about a game\n")),
              "Cant read disc image: " + (dir.Path() / "notes.txt").string() +
                  " is neither a CUE sheet nor an image of 2352- or 2048-byte sectors");
    // A path that does not exist fails with its own name and "File not found".
    EXPECT_EQ(disc.Open((dir.Path() / "missing.cue").string()),
              "Cant read disc image: " + (dir.Path() / "missing.cue").string() +
                  ": File not found");
}

} // namespace
} // namespace kelpo
