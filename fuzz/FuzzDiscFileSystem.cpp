// Disc images generated from the input (see DiscGenerator.h), opened as Kelpo opens a disc,
// then every listed file read.
//
// Invariants: a disc that fails says "Cant read disc image: " and lists nothing; one that
// opens lists entries whose paths are names joined by '/', none empty, ".", ".." or holding
// '\' or a control byte, each below its parent folder; the list runs in pre-order with each
// folder's files before its subfolders; folders are listed once per extent (no loops) and,
// like files other than CD audio, lie within the image; problems stay bounded; a file read
// gives exactly the bytes its reading promises or a failure and nothing; every path is found
// again; the boot path is a path.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "formats/disc/Disc.h"
#include "formats/disc/DiscFileRead.h"
#include "formats/disc/SystemCnf.h"
#include "fuzz/DiscGenerator.h"
#include "fuzz/FuzzFiles.h"

using namespace kelpo;

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool GoodPath(const std::string& path) {
    std::size_t at = 0;
    while (true) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        const std::string name = path.substr(at, slash - at);
        if (name.empty() || name == "." || name == "..") return false;
        for (const char c : name)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
        if (slash == path.size()) return true;
        at = slash + 1;
    }
}

void CheckList(const TDisc& disc) {
    const std::vector<TDiscEntry>& entries = disc.Entries();
    if (disc.Problems().size() > MaxProblems + 1 + disc.Sectors().Notes().size() + 1)
        fuzz::Violated("more problems than the bound");
    std::unordered_set<std::uint32_t> folders;
    // The folders open at this point of the pre-order, and whether a subfolder of each has
    // been listed (after which no file of it may come).
    std::vector<std::pair<std::int32_t, bool>> open{{-1, false}};
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const TDiscEntry& entry = entries[index];
        if (!GoodPath(entry.Path)) fuzz::Violated("a path that cannot stand below a folder");
        while (!open.empty() && open.back().first != entry.Parent)
            open.pop_back();
        if (open.empty()) fuzz::Violated("an entry outside the pre-order");
        if (entry.Parent >= 0) {
            const TDiscEntry& parent = entries[static_cast<std::size_t>(entry.Parent)];
            if (!parent.Folder || parent.Path + "/" + std::string(entry.Name()) != entry.Path)
                fuzz::Violated("an entry not below its parent");
        } else if (entry.Path.find('/') != std::string::npos) {
            fuzz::Violated("a root entry with a folder");
        }
        const std::uint64_t end = static_cast<std::uint64_t>(entry.Lba) + entry.Sectors();
        if (entry.Folder) {
            open.back().second = true;
            open.push_back({static_cast<std::int32_t>(index), false});
            if (!folders.insert(entry.Lba).second || entry.Lba == disc.Volume().RootLba)
                fuzz::Violated("a folder listed twice: a loop");
            if (end > disc.Sectors().Count() || entry.Size == 0 || entry.Size > MaxFolderBytes)
                fuzz::Violated("a folder that cannot be read");
        } else {
            if (open.back().second) fuzz::Violated("a file after a subfolder of its folder");
            if (!entry.Audio() && end > disc.Sectors().Count())
                fuzz::Violated("a file past the end of the image");
        }
        const TDiscEntry* found = disc.Find(entry.Path);
        if (!found || Lower(found->Path) != Lower(entry.Path))
            fuzz::Violated("a path not found again");
    }
    if (!GoodPath(disc.BootPath())) fuzz::Violated("a boot path that is no path");
    if (disc.SystemCnfText().size() > MaxSystemCnfBytes)
        fuzz::Violated("SYSTEM.CNF read past its bound");
}

void CheckReads(const TDisc& disc) {
    std::size_t reads = 0;
    for (const TDiscEntry& entry : disc.Entries()) {
        if (entry.Folder) continue;
        if (++reads > 16) break;
        for (const TDiscReading reading : {TDiscReading::Extracted, TDiscReading::Code}) {
            std::vector<std::uint8_t> bytes;
            const std::string failure =
                ReadDiscFile(disc.Sectors(), entry, reading, 1 << 20, bytes);
            if (failure.empty() ? bytes.size() != ContentBytes(entry, reading) : !bytes.empty())
                fuzz::Violated("a read that gives other bytes than it promises");
            std::uint64_t streamed = 0;
            const std::string again = ReadDiscFile(
                disc.Sectors(), entry, reading,
                [&](std::span<const std::uint8_t> piece) { streamed += piece.size(); });
            if (ContentBytes(entry, reading) <= (1 << 20) && again != failure)
                fuzz::Violated("reading whole and in pieces disagree");
            if (again.empty() && streamed != ContentBytes(entry, reading))
                fuzz::Violated("pieces that do not add up to the file");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TGeneratedDisc generated = fuzz::GenerateDisc(data, size);
    const std::string& image =
        fuzz::WriteScratchFile(generated.Bytes.data(), generated.Bytes.size());
    TDisc disc;
    const std::string failure = disc.Open(image);
    if (!failure.empty()) {
        if (failure.rfind(DiscFailureLead, 0) != 0) fuzz::Violated("a failure without its lead");
        if (!disc.Entries().empty() || !disc.Problems().empty())
            fuzz::Violated("a failed disc that lists something");
        return 0;
    }
    CheckList(disc);
    CheckReads(disc);
    return 0;
}
