// Arbitrary files loaded as an ELF image, then read, edited and saved where the layout says
// the bytes lie.
//
// Input: one mode byte, then either the file itself, or (mode bit 0 set) up to four segments
// of ten bytes each (address, bytes in the file as two bytes, bytes in memory, all
// little-endian) built into a well-formed ELF file, so that the fuzzer reaches the layout's
// rules (gaps, overlaps, the 8 MiB limit, the end of the address space) cheaply.
//
// Invariants: a refused file says so and leaves the image as it was; a loaded one spans at
// most 8 MiB, reads each segment's file bytes at its addresses and 0 where no file byte
// lies; an edit with a place in the file saves there, one without makes Save As refuse
// (checked over ranges below 64 KiB).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/runtime/FileIO.h"
#include "base/runtime/Messages.h"
#include "formats/elfimage/AcElf.h"
#include "fuzz/FuzzFiles.h"
#include "image/edits/SaveAs.h"
#include "image/kinds/EditAction.h"
#include "support/ElfFiles.h"

using namespace kelpo;

namespace {

std::uint32_t Little(const std::uint8_t* at, int size) {
    std::uint32_t value = 0;
    for (int i = size; i-- > 0;)
        value = value << 8 | at[i];
    return value;
}

std::vector<std::uint8_t> MakeFile(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || (data[0] & 1) == 0) return {data + (size ? 1 : 0), data + size};
    std::vector<testing::TElfSegmentSpec> segments;
    std::size_t at = 1;
    while (at + 10 <= size && segments.size() < 4) {
        testing::TElfSegmentSpec segment;
        segment.Address = Little(data + at, 4);
        segment.Bytes.assign(Little(data + at + 4, 2) % 512, static_cast<std::uint8_t>(at));
        segment.MemorySize = Little(data + at + 6, 4);
        segments.push_back(std::move(segment));
        at += 10;
    }
    return testing::BuildElf(0x80010000, segments).Bytes;
}

// Addresses worth a look: each segment's ends and the bytes around them, the range's ends.
std::vector<std::uint32_t> Probes(const TAcElf& image) {
    std::vector<std::uint32_t> probes{image.LowAddress, image.HighAddress};
    for (const TElfSegment& segment : image.Layout.Segments)
        for (const std::uint32_t edge : {segment.Address, segment.Address + segment.FileSize,
                                         segment.Address + segment.MemorySize})
            for (std::uint32_t step = 0; step < 4; ++step)
                probes.push_back(edge + step - 2);
    return probes;
}

void Check(TAcElf& image) {
    const std::uint32_t span = image.HighAddress - image.LowAddress;
    if (span >= MaxElfRange) fuzz::Violated("an ELF range over 8 MiB");
    for (const std::uint32_t address : Probes(image)) {
        const std::optional<std::uint64_t> offset = image.FileOffset(address);
        if (image.OutOfRange(address)) {
            if (offset) fuzz::Violated("a file place outside the range");
            if (image.ReadByte(address) != 0) fuzz::Violated("a byte outside the range");
            continue;
        }
        if (!offset) {
            if (image.ReadByte(address) != 0) fuzz::Violated("a byte with no place in the file");
        } else if (*offset >= image.FileBytes.size()) {
            fuzz::Violated("a file place past the end of the file");
        } else if (image.FileBytes[*offset] != image.ReadByte(address)) {
            fuzz::Violated("a byte unlike its place in the file");
        }
    }
    // One edit at a time: saved at its place, or refused where it has none. A save scans the
    // whole range, so only ranges short enough to scan often in a fuzzing round.
    if (span >= 0x10000) return;
    for (const std::uint32_t address : Probes(image)) {
        if (image.OutOfRange(address)) continue;
        const std::uint8_t value[] = {static_cast<std::uint8_t>(image.ReadByte(address) ^ 0xA5)};
        EditBytes(image, address, value);
        const TFileContents saved = BuildSavedFile(image);
        const std::optional<std::uint64_t> offset = image.FileOffset(address);
        if (!offset) {
            if (saved.Problem.empty()) fuzz::Violated("an edit with no place in the file saved");
        } else if (!saved.Problem.empty() || saved.Bytes.size() != image.FileBytes.size() ||
                   saved.Bytes[*offset] != value[0]) {
            fuzz::Violated("an edit not saved at its place");
        }
        image.Undo();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::size_t messages = 0;
    static TScopedMessageHandler count([](const std::string&) { ++messages; });
    const std::vector<std::uint8_t> file = MakeFile(data, size);
    const std::string& path = fuzz::WriteScratchFile(file.data(), file.size());

    // A fresh image: its data area is pages the system zeroes as they are touched.
    const auto image = std::make_unique<TAcElf>();
    const std::size_t before = messages;
    try {
        image->LoadFromFile(path);
    } catch (const EInOutError&) {
        fuzz::Violated("a regular file raised an I/O error");
    }
    if (image->Failed) {
        if (messages != before + 1) fuzz::Violated("a refused file without one message");
        if (image->LowAddress != 0x80000000 || !image->FileBytes.empty())
            fuzz::Violated("a refused file left something behind");
        return 0;
    }
    if (messages != before) fuzz::Violated("a loaded file with a message");
    Check(*image);
    image->Load(); // read again over the same file
    if (image->Failed) fuzz::Violated("the same file refused the second time");
    Check(*image);
    return 0;
}
