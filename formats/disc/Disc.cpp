/*
 * Opens a disc image by opening its sectors, reading the file list and looking for SYSTEM.CNF in
 * the root, whose BOOT line replaces the default boot path. Open resets every field before it
 * starts, so a failure leaves an empty disc with the default boot path. Find matches an entry's
 * path without regard to case, first against the path as given with its separators unified, then
 * against NormalDiscPath of it.
 */
#include "formats/disc/Disc.h"

#include "formats/disc/DiscFileRead.h"
#include "formats/disc/SystemCnf.h"

namespace kelpo {

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

} // namespace

std::string NormalDiscPath(std::string_view path) {
    std::string normal;
    std::size_t at = 0;
    // The test is <= so the name after the last separator is read; empty names from leading,
    // doubled or trailing separators are skipped.
    while (at <= path.size()) {
        std::size_t end = path.find_first_of("/\\", at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty()) continue;
        std::string problem;
        std::string name = DiscName(part, problem);
        // A name that cannot stand in a path is compared as given, and so matches nothing.
        if (!problem.empty()) name = std::string(part);
        if (!normal.empty()) normal += '/';
        normal += name;
    }
    return normal;
}

std::string TDisc::Open(const std::string& name) {
    // Nothing of a disc opened earlier survives this reset.
    Name = name;
    Data = std::make_unique<TDiscSectors>();
    List = {};
    Notes.clear();
    SystemCnf = false;
    SystemCnfContents.clear();
    Boot = std::string(DefaultBootPath);

    std::string failure = Data->Open(name);
    // The file list is read only when the sectors opened.
    if (failure.empty()) failure = ReadFileList(*Data, List);
    if (!failure.empty()) {
        Data = std::make_unique<TDiscSectors>();
        List = {};
        return std::string(DiscFailureLead) + failure;
    }
    // The sectors' notes come first, then the problems the file list met.
    Notes = Data->Notes();
    Notes.insert(Notes.end(), List.Problems.begin(), List.Problems.end());

    for (const TDiscEntry& entry : List.Entries) {
        // Only a file in the root named SYSTEM.CNF in any case counts, and only the first such
        // entry.
        if (entry.Parent != -1 || entry.Folder || !SameIgnoringCase(entry.Path, "SYSTEM.CNF"))
            continue;
        SystemCnf = true;
        if (const std::string problem =
                ReadDiscFileStart(*Data, entry, MaxSystemCnfBytes, SystemCnfContents);
            !problem.empty()) {
            Notes.push_back(problem + "; the boot executable is taken to be PSX.EXE");
            break;
        }
        const TBootLine line = FindBootLine(SystemCnfContents);
        // A problem is noted, but a path found on the line still replaces the default below.
        if (!line.Problem.empty())
            Notes.push_back("SYSTEM.CNF " + line.Problem +
                            "; the boot executable is taken to be PSX.EXE");
        if (!line.Path.empty()) Boot = line.Path;
        break;
    }
    return "";
}

const TDiscEntry* TDisc::Find(std::string_view path) const {
    // A listed name may end in what looks like a version ("A;1" from "A;1;1"): the path as
    // given is tried before the one without versions.
    std::string given;
    // Builds the path with every separator as '/' and empty names dropped: "\A;1;1" gives "A;1;1".
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find_first_of("/\\", at);
        if (end == std::string_view::npos) end = path.size();
        if (end > at) {
            if (!given.empty()) given += '/';
            given += path.substr(at, end - at);
        }
        at = end + 1;
    }
    for (const std::string& wanted : {given, NormalDiscPath(path)})
        for (const TDiscEntry& entry : List.Entries)
            if (SameIgnoringCase(entry.Path, wanted)) return &entry;
    return nullptr;
}

const TDiscEntry* TDisc::BootEntry() const {
    const TDiscEntry* entry = Find(Boot);
    // A folder at the boot path counts as no boot entry.
    return entry && !entry->Folder ? entry : nullptr;
}

} // namespace kelpo
