// Edits, undo, redo, Restore Original and Read Again in any order over a raw image or a
// PS-X EXE with any load address, then what keeps the edits: Save As, the IPS patch and
// the cheat codes, all checked against the image as it shows.
//
// Input: a mode byte (bit 0: PS-X EXE; bit 1: the load address follows in four bytes,
// otherwise 0x80010000), a text length byte, the text, then steps of three bytes each:
// what to do, and a little-endian 16-bit value (an offset into the range, or a byte).
//
// Model: the image's bytes and flags after every action, kept as a list of states; undo
// and redo must bring back exactly the states before and after, and an action that changes
// nothing leaves no state.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/runtime/Messages.h"
#include "fuzz/FuzzFiles.h"
#include "image/edits/CheatCodes.h"
#include "image/edits/IpsPatch.h"
#include "image/edits/SaveAs.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcRamDump.h"
#include "image/kinds/EditAction.h"
#include "image/kinds/EditedBytes.h"
#include "image/kinds/FileKind.h"
#include "support/IpsApplier.h"

using namespace kelpo;

namespace {

struct TInput {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
    std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
    bool Done() const { return At >= Size; }
};

// The bytes and flags of every address in the range, in order.
struct TState {
    std::vector<std::uint8_t> Values;
    std::vector<bool> Flags;
    bool operator==(const TState&) const = default;
};

std::uint32_t RangeCount(const TAccess& image) {
    return image.HighAddress - image.LowAddress + 1;
}

TState Snapshot(const TAccess& image) {
    TState state;
    for (std::uint32_t i = 0; i < RangeCount(image); ++i) {
        state.Values.push_back(image.ReadByte(image.LowAddress + i));
        state.Flags.push_back(image.IsModified(image.LowAddress + i));
    }
    return state;
}

// What the user sees is what Save As writes, the IPS patch gives and the cheat codes say.
void CheckKeeping(const TAccess& image) {
    const TFileContents saved = BuildSavedFile(image);
    if (!saved.Problem.empty()) fuzz::Violated("Save As refused a raw or PS-X EXE image");
    if (saved.Bytes.size() < image.FileBytes.size()) fuzz::Violated("Save As shortened the file");
    std::vector<bool> placed(saved.Bytes.size());
    std::map<std::uint32_t, std::uint8_t> edited;
    for (std::uint32_t i = 0; i < RangeCount(image); ++i) {
        const std::uint32_t address = image.LowAddress + i;
        const std::uint64_t offset = *image.FileOffset(address);
        const std::uint8_t shown = image.ReadByte(address);
        const std::uint8_t inFile = offset < saved.Bytes.size() ? saved.Bytes[offset] : 0;
        if (inFile != shown) fuzz::Violated("a byte saved other than it shows");
        if (offset < placed.size()) placed[offset] = true;
        if (image.IsEdited(address)) edited[address] = shown;
    }
    for (std::size_t offset = 0; offset < image.FileBytes.size(); ++offset)
        if (!placed[offset] && saved.Bytes[offset] != image.FileBytes[offset])
            fuzz::Violated("Save As changed a byte no address shows");
    // A file extended ends on an edited byte, which differs from the zero it replaces.
    if (saved.Bytes.size() > image.FileBytes.size() &&
        (saved.Bytes.back() == 0 || !placed[saved.Bytes.size() - 1]))
        fuzz::Violated("Save As extended the file past its last edit");
    if (HasEdits(image) != !edited.empty()) fuzz::Violated("HasEdits disagrees with the bytes");

    const TFileContents patch = BuildIpsPatch(image);
    if (!patch.Problem.empty()) fuzz::Violated("an IPS patch of a small file refused");
    const testing::TAppliedIps applied = testing::ApplyIps(image.FileBytes, patch.Bytes);
    if (!applied.Problem.empty()) fuzz::Violated("a malformed IPS patch");
    if (applied.File != saved.Bytes) fuzz::Violated("the IPS patch does not give the saved file");
    for (const testing::TIpsRecord& record : applied.Records)
        if (record.Size == 0 || record.Size > IpsLongestRecord)
            fuzz::Violated("an IPS record of a bad size");

    const TFileContents codes = BuildCheatCodes(image);
    bool reachable = true;
    for (const auto& [address, value] : edited)
        reachable = reachable && address >= CheatLowAddress && address <= CheatHighAddress;
    if (codes.Problem.empty() != reachable) fuzz::Violated("cheat codes refused wrongly");
    if (!reachable) return;
    // Read the codes back: each writes exactly the edited bytes.
    std::map<std::uint32_t, std::uint8_t> written;
    const std::string text(codes.Bytes.begin(), codes.Bytes.end());
    for (std::size_t at = 0; at < text.size(); at += 14) {
        if (text.size() - at < 14 || text[at + 8] != ' ' || text[at + 13] != '\n')
            fuzz::Violated("a cheat code line of the wrong shape");
        const std::uint32_t address = 0x80000000 | std::stoul(text.substr(at + 2, 6), nullptr, 16);
        const std::uint32_t value = std::stoul(text.substr(at + 9, 4), nullptr, 16);
        if (text.compare(at, 2, "80") == 0) {
            if (address % 2 != 0) fuzz::Violated("a half-word code at an odd address");
            written[address] = static_cast<std::uint8_t>(value);
            written[address + 1] = static_cast<std::uint8_t>(value >> 8);
        } else if (text.compare(at, 2, "30") == 0 && value <= 0xFF) {
            written[address] = static_cast<std::uint8_t>(value);
        } else {
            fuzz::Violated("an unknown cheat code");
        }
    }
    if (written != edited) fuzz::Violated("the cheat codes do not write the edited bytes");
}

template <typename TImage> void Play(TImage& image, TInput& input) {
    std::vector<TState> states{Snapshot(image)};
    std::size_t current = 0;
    for (int step = 0; step < 64 && !input.Done(); ++step) {
        const std::uint8_t what = input.Byte() % 6;
        const std::uint32_t value = input.Byte() | input.Byte() << 8;
        // Mostly inside the range, sometimes just outside either end.
        const std::uint32_t address = image.LowAddress + value % (RangeCount(image) + 8) - 4;
        const std::uint8_t byte[] = {static_cast<std::uint8_t>(value >> 8)};
        const std::uint8_t nop[4] = {};
        bool recorded = false;
        switch (what) {
        case 0:
            EditBytes(image, address, byte);
            recorded = true;
            break;
        case 1:
            EditBytes(image, address, nop);
            recorded = true;
            break;
        case 2:
            RestoreOriginal(image, address, value >> 13);
            recorded = true;
            break;
        case 3:
            if (image.Undo() != (current > 0)) fuzz::Violated("Undo answered wrongly");
            if (current > 0) --current;
            if (Snapshot(image) != states[current]) fuzz::Violated("Undo missed the state before");
            break;
        case 4:
            if (image.Redo() != (current + 1 < states.size()))
                fuzz::Violated("Redo answered wrongly");
            if (current + 1 < states.size()) ++current;
            if (Snapshot(image) != states[current]) fuzz::Violated("Redo missed the state after");
            break;
        case 5:
            image.Load();
            if (image.CanUndo() || image.CanRedo()) fuzz::Violated("Read Again kept the history");
            states.assign(1, Snapshot(image));
            current = 0;
            break;
        }
        if (recorded) {
            TState now = Snapshot(image);
            if (now != states[current]) {
                states.resize(current + 1);
                states.push_back(std::move(now));
                ++current;
            }
        }
        if (image.CanUndo() != (current > 0) || image.CanRedo() != (current + 1 < states.size()))
            fuzz::Violated("the history's length differs from the actions");
        CheckKeeping(image);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TScopedMessageHandler quiet([](const std::string&) {});
    TInput input{data, size};
    const std::uint8_t mode = input.Byte();
    const bool psx = mode & 1;
    std::uint32_t load = 0x80010000;
    if (mode & 2) {
        load = 0;
        for (int i = 0; i < 4; ++i)
            load |= std::uint32_t{input.Byte()} << (8 * i);
    }
    std::vector<std::uint8_t> text(input.Byte());
    for (std::uint8_t& byte : text)
        byte = input.Byte();

    std::vector<std::uint8_t> file = text;
    if (psx) {
        file.assign(PsxHeaderSize, 0);
        // The text size may run past the file, so that edits extend it.
        const std::uint32_t textSize = static_cast<std::uint32_t>(text.size()) + (mode >> 2) * 4;
        std::memcpy(file.data() + 0x18, &load, 4);
        std::memcpy(file.data() + 0x1C, &textSize, 4);
        file.insert(file.end(), text.begin(), text.end());
    }
    if (KindOfFile(std::span(data, size), size) == TFileKind::RamDump)
        fuzz::Violated("a small input taken for a RAM dump");
    const std::string& path = fuzz::WriteScratchFile(file.data(), file.size());

    TAcRamDump dump;
    dump.LoadFromFile(path);
    if (!dump.Failed || !dump.FileBytes.empty())
        fuzz::Violated("a small file loaded as a RAM dump");

    if (psx) {
        auto image = std::make_unique<TAcFilePSE>();
        image->LoadFromFile(path);
        Play(*image, input);
    } else {
        auto image = std::make_unique<TAcFile>();
        image->LoadFromFile(path);
        Play(*image, input);
    }
    return 0;
}
