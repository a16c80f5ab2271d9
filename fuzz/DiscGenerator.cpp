/*
 * Builds a disc image from fuzz input in one forward pass. A shape byte fixes whether the image is
 * raw and how many folder sectors and file sectors follow. A primary volume descriptor goes to
 * sector 16 and a terminator to 17. Then each folder sector from 18 is filled with records the
 * input picks, and each file sector with text or a fill byte. Raw images are then wrapped and some
 * sectors damaged, and any image may be cut short; TInput hands out bytes in order and 0 once they
 * run out, so short input still gives a whole disc.
 */
#include "fuzz/DiscGenerator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "support/IsoBuilder.h"

namespace kelpo::fuzz {

namespace {

constexpr std::size_t Sector = 2048;
// Folder sectors start right after the descriptor at 16 and the terminator at 17.
constexpr std::uint32_t FirstFolder = 18;

class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
    // Little-endian: the bytes 01 02 03 04 give 0x04030201.
    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return value;
    }
    bool Empty() const { return At >= Size; }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
};

// Names that reach every rule of the reader.
constexpr std::array<std::string_view, 20> Names{"A.BIN;1",
                                                 "SYSTEM.CNF;1",
                                                 "PSX.EXE;1",
                                                 "DATA",
                                                 "..",
                                                 ".",
                                                 "..;1",
                                                 "A/B;1",
                                                 "/",
                                                 std::string_view("\x01", 1),
                                                 "NOEXT.;1",
                                                 "a;b",
                                                 ";1",
                                                 "X.Y;32767",
                                                 "\xFF\xFE.BIN;1",
                                                 "system.cnf",
                                                 "DATA;1",
                                                 std::string_view("A\0B;1", 5),
                                                 "MOVIE.STR;1",
                                                 "...;1"};

// A pick below 0x80 takes a listed name, so 0x15 gives 21 % 20 = 1, "SYSTEM.CNF;1". Otherwise its
// low seven bits count raw bytes, and 0x80, a count of 0, gives "E".
std::string Name(TInput& input) {
    const std::uint8_t pick = input.Byte();
    if (pick < 0x80) return std::string(Names[pick % Names.size()]);
    std::string name;
    const unsigned length = pick & 0x7F;
    for (unsigned i = 0; i < length; ++i)
        name += static_cast<char>(input.Byte());
    return name.empty() ? std::string("E") : name;
}

std::optional<std::uint16_t> Xa(TInput& input) {
    // Picks 4 to 0x7F give XaFile; 0x80 and up read a word and keep its low 16 bits.
    switch (const std::uint8_t pick = input.Byte(); pick) {
    case 0:
        return std::nullopt;
    case 1:
        return testing::XaFile;
    case 2:
        return testing::XaForm2File;
    case 3:
        return std::uint16_t{0x4111};
    default:
        return pick < 0x80 ? testing::XaFile : static_cast<std::uint16_t>(input.Word());
    }
}

} // namespace

TGeneratedDisc GenerateDisc(const std::uint8_t* data, std::size_t size) {
    TInput input(data, size);
    const std::uint8_t shape = input.Byte();
    TGeneratedDisc disc;
    disc.Raw = (shape & 1) != 0;
    // Bit 0 is raw, bits 1 to 3 give one to eight folders, and bits 4 to 7 give zero to fifteen
    // files. Shape 0x35 gives a raw image with 3 folders, 3 files and 18 + 3 + 3 = 24 sectors.
    const std::uint32_t folders = ((shape >> 1) & 7) + 1;
    const std::uint32_t files = shape >> 4;
    const std::uint32_t firstFile = FirstFolder + folders;
    const std::uint32_t sectors = firstFile + files;
    std::vector<std::uint8_t> iso(sectors * Sector);

    const std::uint8_t rootLba = input.Byte();
    const std::uint8_t rootSize = input.Byte();
    // Without the high bit, the root is one of the folder sectors and its size is one to eight
    // sectors; with it, each is any word.
    const std::uint32_t root =
        rootLba & 0x80 ? input.Word() : FirstFolder + (rootLba & 7) % folders;
    const std::uint32_t rootBytes = rootSize & 0x80 ? input.Word() : ((rootSize & 7) + 1) * Sector;
    const auto pvd = testing::PrimaryVolumeBytes(root, rootBytes, sectors);
    std::copy(pvd.begin(), pvd.end(), iso.begin() + 16 * Sector);
    const auto end = testing::TerminatorBytes();
    std::copy(end.begin(), end.end(), iso.begin() + 17 * Sector);

    // When pick % (files + 1) equals files, the address is sectors, one past the last sector;
    // picks 0xF0 and up read any word.
    const auto fileLba = [&](std::uint8_t pick) {
        return pick < 0xF0 ? firstFile + pick % (files + 1) : input.Word();
    };
    for (std::uint32_t folder = 0; folder < folders && !input.Empty(); ++folder) {
        const std::size_t start = (FirstFolder + folder) * Sector;
        std::size_t at = 0;
        // last is where the record written last begins and at is where the next one goes; together
        // they bound what case 5 may change.
        std::size_t last = 0;
        bool next = false;
        while (!next && !input.Empty() && at < Sector) {
            std::vector<std::uint8_t> record;
            switch (input.Byte() % 8) {
            case 0:
                // Case 0 is the folder's own record, named by byte 0 and pointing at its own
                // sector; case 1, named by byte 1, points at the first folder sector.
                record =
                    testing::DirectoryRecordBytes(std::string_view("\0", 1), FirstFolder + folder,
                                                  Sector, true, testing::XaFolder);
                break;
            case 1:
                record = testing::DirectoryRecordBytes(std::string_view("\1", 1), FirstFolder,
                                                       Sector, true, testing::XaFolder);
                break;
            case 2: {
                const std::string name = Name(input);
                const std::uint32_t lba = fileLba(input.Byte());
                const std::uint8_t sizePick = input.Byte();
                // Sizes run in steps of 97 up to 0xEF * 97 = 23183 bytes.
                const std::uint32_t bytes = sizePick < 0xF0 ? sizePick * 97U : input.Word();
                record = testing::DirectoryRecordBytes(name, lba, bytes, false, Xa(input));
                break;
            }
            case 3: {
                const std::string name = Name(input);
                const std::uint8_t target = input.Byte();
                const std::uint32_t lba =
                    target == 0xFF ? input.Word() : FirstFolder + target % folders;
                const std::uint8_t sizePick = input.Byte();
                const std::uint32_t bytes =
                    sizePick == 0xFF ? input.Word() : ((sizePick & 7) + 1) * Sector;
                record = testing::DirectoryRecordBytes(name, lba, bytes, true, Xa(input));
                break;
            }
            case 4: {
                const std::uint8_t length = input.Byte();
                for (unsigned i = 0; i < length; ++i)
                    record.push_back(input.Byte());
                break;
            }
            case 5: {
                // One byte of the last record changed.
                const std::uint8_t offset = input.Byte();
                const std::uint8_t value = input.Byte();
                // Nothing changes until a record has taken room. With last 0 and at 34, offset 40
                // changes byte 40 % 34 = 6 of the sector; the continue then skips the copy, so
                // last and at stay put.
                if (at > last) iso[start + last + offset % (at - last)] = value;
                continue;
            }
            case 6:
                next = true;
                continue;
            case 7: {
                const std::uint8_t length = input.Byte();
                record = testing::DirectoryRecordBytes("SYSTEM.CNF;1", fileLba(input.Byte()),
                                                       length * 13U, false, testing::XaFile);
                break;
            }
            }
            // A record is cut at the sector's end, so it never spills into the next sector, and
            // the loop then stops.
            const std::size_t count = std::min(record.size(), Sector - at);
            std::copy_n(record.begin(), count,
                        iso.begin() + static_cast<std::ptrdiff_t>(start + at));
            last = at;
            at += count;
        }
    }
    for (std::uint32_t file = 0; file < files && !input.Empty(); ++file) {
        const std::size_t start = (firstFile + file) * Sector;
        const std::uint8_t fill = input.Byte();
        std::string text;
        // Fill 0 writes a boot line, 1 reads a length byte and then that many bytes, and any other
        // value fills the whole sector with itself.
        if (fill == 0)
            text = "BOOT = cdrom:\\PSX.EXE;1\r\n";
        else if (fill == 1)
            for (unsigned i = input.Byte(); i > 0; --i)
                text += static_cast<char>(input.Byte());
        else
            text = std::string(Sector, static_cast<char>(fill));
        std::copy_n(text.begin(), std::min(text.size(), Sector),
                    iso.begin() + static_cast<std::ptrdiff_t>(start));
    }

    if (!disc.Raw) {
        disc.Bytes = std::move(iso);
    } else {
        disc.Bytes = testing::WrapIsoAsRaw(iso, 2);
        // There are zero to seven damages, each on a sector chosen by a byte modulo the sector
        // count. Offsets are from the raw sector's start, where 15 is the mode byte and 18 and 22
        // hold the two copies of the submode.
        for (unsigned damage = input.Byte() % 8; damage > 0; --damage) {
            const std::size_t at = static_cast<std::size_t>(input.Byte() % sectors) * 2352;
            switch (input.Byte() % 4) {
            case 0:
                disc.Bytes[at + 18] = disc.Bytes[at + 22] = 0x24;
                break; // Form 2
            case 1:
                disc.Bytes[at + 5] = 0;
                break; // no sync
            case 2:
                disc.Bytes[at + 15] = 1;
                break; // mode 1
            case 3:
                disc.Bytes[at + 15] = 0;
                break; // mode 0
            }
        }
    }
    if (const std::uint8_t cut = input.Byte(); cut != 0)
        disc.Bytes.resize(disc.Bytes.size() * cut / 256);
    return disc;
}

} // namespace kelpo::fuzz
