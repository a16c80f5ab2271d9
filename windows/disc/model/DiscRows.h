#pragma once
// The Disc window's rules, kept apart from its widgets: what each column shows for an
// entry, how the selected file opens, and what Find Loads gives the references list.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/loads/FindLoads.h"
#include "analysis/xrefs/XrefIndex.h"

namespace kelpo {

class TDiscSectors;
struct TDiscEntry;

// "Disc - GAME.cue": the image's own name, without its folders.
std::string DiscWindowCaption(const std::string& imageName);

// The CD-XA attributes in words and as on disc: "Form 1 (0911)", "Form 2 interleaved
// (3511)", "CD audio (4111)", "folder (8D55)"; "-" for an entry without CD-XA.
std::string XaAttributeText(const TDiscEntry& entry);

// How the Open button opens an entry.
enum class TOpenWay : std::uint8_t {
    PsxExe,  // begins with "PS-X EXE": loads as one
    AskKind, // any other file: raw bytes at an address the user types, or a RAM dump
    Refused, // a folder, a Form 2 or CD audio file, one that cannot be read: Reason says why
};

struct TOpenChoice {
    TOpenWay Way = TOpenWay::Refused;
    std::string Reason;
};

// Reads at most the first sector of the file to tell.
TOpenChoice OpenChoiceFor(const TDiscSectors& sectors, const TDiscEntry& entry);

// The places Find Loads found, as the references list takes them (by address; the kinds
// of one address are one line).
std::vector<TReference> LoadLines(const std::vector<TLoadPlace>& places);

// The status line after Find Loads: "3 places in SLUS_000.01 refer to DATA/A.BIN." or
// "Nothing in SLUS_000.01 refers to DATA/A.BIN."
std::string LoadsSummary(std::size_t lines, const std::string& executable, const std::string& path);

} // namespace kelpo
